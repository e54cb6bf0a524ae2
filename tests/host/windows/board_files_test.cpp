// The Windows host reads the board's files through Windows' own names.
#include "host/board_files.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "host/board_paths.h"
#include "host/windows/errors.h"

namespace {

TEST(FindDataFile, TheDataPathIsAWindowsPathAsItIs) {
    struct Case {
        const char* dataPath;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\BBS\\DATA\\", "C:\\BBS\\DATA\\Laston.Dat"},
        {"C:DATA\\", "C:DATA\\Laston.Dat"},
        {"DATA\\", "DATA\\Laston.Dat"},
        {"DATA/", "DATA/Laston.Dat"},
        {"\\\\board\\bbs\\data\\", "\\\\board\\bbs\\data\\Laston.Dat"},
        {"DATA", "DATALaston.Dat"},
        {"C:\\B\x8ER\\", "C:\\B\xC3\x84R\\Laston.Dat"},  // stored in code page 437
    };
    for (const Case& c : cases) {
        DataDirectory data = FindDataDirectory(c.dataPath);
        Result<std::string> found = FindDataFile(data, "Laston.Dat");
        ASSERT_TRUE(found.ok()) << c.dataPath;
        EXPECT_EQ(found.value(), c.name) << c.dataPath;
        EXPECT_EQ(DataFileName(data, "Laston.Dat"), c.name) << c.dataPath;
    }
    EXPECT_EQ(FindStatusFile(), "Status.Dat");
}

TEST(ReadBoardFile, ReadsWhatIsNeededAndTellsTheSize) {
    TempDir temp;
    std::string name = temp.path + "\\Laston.Dat";
    WriteFileBytes(name, std::string(1000, 'r'));
    for (std::size_t needed : {0u, 10u, 1000u, 5000u}) {
        Result<BoardFileBytes> read = ReadBoardFile(name, needed);
        ASSERT_TRUE(read.ok()) << read.failure().location;
        EXPECT_EQ(read.value().bytes, std::string(std::min<std::size_t>(needed, 1000), 'r'));
        EXPECT_EQ(read.value().size, 1000u);
    }
}

// A device can be endless, so only a file on disk is a board file; a device's name (which
// Windows makes \\.\NUL) is refused before anything is opened.
TEST(ReadBoardFile, ADeviceIsRefused) {
    Result<BoardFileBytes> read = ReadBoardFile("NUL", 100);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.failure().number, ErrorNumber::AccessDenied);
    EXPECT_EQ(read.failure().stage, FailureStage::NotOpened);
    EXPECT_EQ(read.failure().location, "open NUL: names a device");
}

TEST(ReadBoardFile, FailuresToOpen) {
    TempDir temp;
    MakeDirectory(temp.path + "\\Zlog.Dat");
    struct Case {
        std::string name;
        ErrorNumber number;
        std::string words;
    };
    const Case cases[] = {
        {temp.path + "\\Laston.Dat", ErrorNumber::FileNotFound, SystemMessage(2)},
        {temp.path + "\\DATA\\Laston.Dat", ErrorNumber::PathNotFound, SystemMessage(3)},
        // As the Linux build says it, rather than Windows' "Access denied".
        {temp.path + "\\Zlog.Dat", ErrorNumber::AccessDenied, "Is a directory"},
    };
    for (const Case& c : cases) {
        Result<BoardFileBytes> read = ReadBoardFile(c.name, 10);
        ASSERT_FALSE(read.ok()) << c.name;
        EXPECT_EQ(read.failure().stage, FailureStage::NotOpened) << c.name;
        EXPECT_EQ(read.failure().number, c.number) << c.name;
        EXPECT_EQ(read.failure().location, "open " + c.name + ": " + c.words);
    }
}

}  // namespace
