// Finding a board's files as a sysop expects of a board kept by DOS software, on the fake
// host: names whatever their case, DOS paths, and one drive root for the whole run.
#include "host/board_paths.h"

#include <gtest/gtest.h>

#include "fake_host.h"

namespace {

class BoardPaths : public testing::Test {
protected:
    void SetUp() override {
        ResetFakeDisk();
        UseHostCalls(&FakeHostCalls());
    }
    void TearDown() override { UseHostCalls(nullptr); }

    // The file a data path leads to from the current directory.
    std::string Found(const std::string& dataPath, const std::string& file = "Laston.Dat") {
        Result<std::string> found = FindDataFile(FindDataDirectory(dataPath), file);
        return found.ok() ? found.value() : "fails: " + found.failure().location;
    }
};

TEST_F(BoardPaths, StatusDatIsFoundWhateverItsCase) {
    FakeFile("/board/STATUS.DAT", "");
    EXPECT_EQ(FindStatusFile(), "STATUS.DAT");
    FakeFile("/board/Status.Dat", "");
    EXPECT_EQ(FindStatusFile(), "Status.Dat");
}

TEST_F(BoardPaths, TheExactNameFirstThenTheFirstInByteOrder) {
    for (const char* name : {"zlog.dat", "ZLOG.DAT", "Zlog.dat"}) FakeFile("/board/DATA/" + std::string(name), "");
    EXPECT_EQ(Found("DATA\\", "Zlog.Dat"), "DATA/ZLOG.DAT");
    EXPECT_EQ(Found("DATA\\", "zlog.dat"), "DATA/zlog.dat");
    EXPECT_EQ(Found("DATA\\", "Laston.Dat"), "DATA/Laston.Dat");  // nothing matches
}

// The board's main directory is drive C's BBS, /c/BBS; its data is in /c/BBS/Data.
TEST_F(BoardPaths, TranslatesDosPathsAndFindsEachName) {
    FakeFile("/c/BBS/Data/LASTON.DAT", "");
    FakeCurrentDirectory("/c/BBS");
    const struct {
        const char* dataPath;
        const char* name;
    } kCases[] = {
        {"C:\\BBS\\DATA\\", "/c/BBS/Data/LASTON.DAT"},
        {"c:\\bbs\\data\\", "/c/BBS/Data/LASTON.DAT"},
        {"C:DATA\\", "Data/LASTON.DAT"},  // drive C's current directory is the board's
        {"DATA\\", "Data/LASTON.DAT"},
        {"..\\BBS\\DATA\\", "../BBS/Data/LASTON.DAT"},
        {"", "Laston.Dat"},
        {"C:\\BBS\\DATA", "/c/BBS/DATALaston.Dat"},  // no separator: joined to the name
        {"/c/BBS/Data/", "/c/BBS/Data/LASTON.DAT"},
        {"/c/BBS/Data", "/c/BBS/DataLaston.Dat"},
        {"1:\\DATA\\", "1:/DATA/Laston.Dat"},  // no drive letter: a plain name
    };
    for (const auto& c : kCases) EXPECT_EQ(Found(c.dataPath), c.name) << c.dataPath;
}

// Two boards side by side, as a sysop keeps a native board beside one under an emulator
// whose first caller has not come yet: the emulator's board never reads the other's files.
TEST_F(BoardPaths, ADriveRootIsTheNearestThatHoldsThePathsFirstDirectory) {
    FakeFile("/srv/bbs/DATA/LASTON.DAT", "the other board's callers");
    FakeFile("/srv/bbs/DATA/ZLOG.DAT", "");
    FakeFile("/srv/dos/drive_c/BBS/DATA/ZLOG.DAT", "");
    FakeCurrentDirectory("/srv/dos/drive_c/BBS");
    EXPECT_EQ(Found("C:\\BBS\\DATA\\", "Laston.Dat"), "/srv/dos/drive_c/BBS/DATA/Laston.Dat");
    EXPECT_EQ(Found("C:\\BBS\\DATA\\", "Zlog.Dat"), "/srv/dos/drive_c/BBS/DATA/ZLOG.DAT");
    FakeFile("/srv/dos/drive_c/BBS/DATA/LASTON.DAT", "");
    EXPECT_EQ(Found("C:\\BBS\\DATA\\"), "/srv/dos/drive_c/BBS/DATA/LASTON.DAT");
}

TEST_F(BoardPaths, ABoardWithoutItsDataDirectoryStopsAtItsOwnDriveRoot) {
    FakeFile("/srv/bbs/DATA/LASTON.DAT", "the other board's callers");
    FakeDirectory("/srv/dos/drive_c/BBS");
    FakeCurrentDirectory("/srv/dos/drive_c/BBS");
    DataDirectory data = FindDataDirectory("C:\\BBS\\DATA\\");
    EXPECT_EQ(data.unfit, "");
    EXPECT_EQ(DataFileName(data, "Laston.Dat"), "/srv/dos/drive_c/BBS/DATA/Laston.Dat");
    EXPECT_EQ(FullDataDirectory(data), "/srv/dos/drive_c/BBS/DATA/");
}

TEST_F(BoardPaths, ThePathFitsNoDirectoryWhenNoneAboveHoldsItsFirst) {
    FakeCurrentDirectory("/c/BBS");
    FakeDirectory("/c/BBS");
    DataDirectory data = FindDataDirectory("C:\\ARCHIVE\\DATA\\");
    EXPECT_EQ(data.unfit, "no directory from /c/BBS up holds ARCHIVE/");
    Result<std::string> found = FindDataFile(data, "Laston.Dat");
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.failure().number, ErrorNumber::PathNotFound);
    EXPECT_EQ(found.failure().stage, FailureStage::NoDirectory);
    EXPECT_EQ(found.failure().location,
              "open ARCHIVE/DATA/Laston.Dat: no directory from /c/BBS up holds ARCHIVE/");
    EXPECT_EQ(DataFileName(data, "Zlog.Dat"), "ARCHIVE/DATA/Zlog.Dat");
    EXPECT_EQ(FullDataDirectory(data), "");
}

// The drive's root alone names no directory to look for: the nearest that holds a data
// file is taken, and both files are looked for there.
TEST_F(BoardPaths, TheDriveRootAloneIsTheNearestThatHoldsADataFile) {
    FakeDirectory("/c/BBS");
    FakeCurrentDirectory("/c/BBS");
    EXPECT_EQ(Found("C:\\", "Zlog.Dat"), "/c/BBS/Zlog.Dat");
    FakeFile("/c/ZLOG.DAT", "");
    EXPECT_EQ(Found("C:\\", "Zlog.Dat"), "/c/ZLOG.DAT");
    EXPECT_EQ(Found("C:\\", "Laston.Dat"), "/c/Laston.Dat");
}

TEST_F(BoardPaths, ADataPathHoldingANulFitsNoDirectory) {
    DataDirectory data = FindDataDirectory(std::string("DATA\0\\", 6));
    EXPECT_EQ(data.unfit, "the data path holds a NUL byte");
    EXPECT_FALSE(FindDataFile(data, "Laston.Dat").ok());
}

}  // namespace
