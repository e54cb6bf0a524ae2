#include "host/posix/dos_paths.h"
#include "host/board_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "board_fixture.h"

namespace {

TEST(TranslateDosPath, DrivesAndSeparators) {
    struct Case {
        const char* stored;
        const char* path;
        bool fromDriveRoot;
    };
    const Case cases[] = {
        {"C:\\BBS\\DATA\\", "BBS/DATA/", true},
        {"c:\\bbs\\data", "bbs/data", true},
        {"C:DATA\\", "DATA/", false},
        {"D:\\", "", true},
        {"C:", "", false},
        {"DATA\\SUB\\", "DATA/SUB/", false},
        {"..\\BBS\\Data/", "../BBS/Data/", false},
        {"/srv/bbs/DATA/", "/srv/bbs/DATA/", false},
        {"DATA/", "DATA/", false},
        {"", "", false},
        {"1:\\DATA\\", "1:/DATA/", false},
    };
    for (const Case& c : cases) {
        TranslatedPath translated = TranslateDosPath(c.stored);
        EXPECT_EQ(translated.path, c.path) << c.stored;
        EXPECT_EQ(translated.fromDriveRoot, c.fromDriveRoot) << c.stored;
    }
}

TEST(FindAnyCase, ExactNameFirstThenTheFirstInByteOrder) {
    TempDir temp;
    WriteFileBytes(temp.path + "/zlog.dat", "");
    WriteFileBytes(temp.path + "/ZLOG.DAT", "");
    WriteFileBytes(temp.path + "/Zlog.dat", "");
    EXPECT_EQ(FindAnyCase(temp.path, "Zlog.Dat"), "ZLOG.DAT");
    EXPECT_EQ(FindAnyCase(temp.path, "zlog.dat"), "zlog.dat");
    EXPECT_EQ(FindAnyCase(temp.path, "Laston.Dat"), "Laston.Dat");  // nothing matches
    EXPECT_EQ(FindAnyCase(temp.path + "/missing", "Zlog.Dat"), "Zlog.Dat");
}

// Runs with the board's main directory, drive_c/BBS, as the current directory.
class DataFileOnDriveC : public testing::Test {
protected:
    void SetUp() override {
        main = temp.path + "/drive_c/BBS";
        MakeDirectory(main + "/Data");
        WriteFileBytes(main + "/Data/LASTON.DAT", "");
        ASSERT_EQ(getcwd(saved, sizeof saved), saved);
        ASSERT_EQ(chdir(main.c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(saved), 0); }

    TempDir temp;
    std::string main;
    char saved[4096];
};

TEST_F(DataFileOnDriveC, TranslatesAndFindsEachName) {
    struct Case {
        std::string dataPath;
        std::string name;
    };
    const Case cases[] = {
        {"C:\\BBS\\DATA\\", main + "/Data/LASTON.DAT"},
        {"c:\\bbs\\data\\", main + "/Data/LASTON.DAT"},
        {"C:DATA\\", "Data/LASTON.DAT"},
        {"DATA\\", "Data/LASTON.DAT"},
        {"..\\BBS\\DATA\\", "../BBS/Data/LASTON.DAT"},
        {"", "Laston.Dat"},
        {"C:\\BBS\\DATA", main + "/DATALaston.Dat"},  // no separator: joined to the name
        {main + "/Data/", main + "/Data/LASTON.DAT"},
        {main + "/Data", main + "/DataLaston.Dat"},
    };
    for (const Case& c : cases) {
        Result<std::string> found = FindDataFile(c.dataPath, "Laston.Dat");
        ASSERT_TRUE(found.ok()) << c.dataPath;
        EXPECT_EQ(found.value(), c.name) << c.dataPath;
    }
}

TEST_F(DataFileOnDriveC, DriveRootAloneIsWhereTheFileIs) {
    Result<std::string> found = FindDataFile("C:\\", "Zlog.Dat");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value(), main + "/Zlog.Dat");  // nowhere: the nearest, as it would be
    WriteFileBytes(temp.path + "/drive_c/ZLOG.DAT", "");
    found = FindDataFile("C:\\", "Zlog.Dat");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value(), temp.path + "/drive_c/ZLOG.DAT");
    // The nearest directory that holds the file wins over one nearer that holds only the path.
    found = FindDataFile("C:\\DATA\\", "Laston.Dat");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value(), main + "/Data/LASTON.DAT");
}

TEST_F(DataFileOnDriveC, PathThatFitsNoDirectoryAboveTheBoard) {
    Result<std::string> found = FindDataFile("C:\\ARCHIVE\\DATA\\", "Laston.Dat");
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.failure().number, ErrorNumber::PathNotFound);
    EXPECT_EQ(found.failure().stage, FailureStage::NoDirectory);
    EXPECT_EQ(TranslatedDataFile("C:\\ARCHIVE\\DATA\\", "Laston.Dat"), "ARCHIVE/DATA/Laston.Dat");
    EXPECT_EQ(found.failure().location, "open ARCHIVE/DATA/Laston.Dat: no directory from " + main +
                                            " up holds ARCHIVE/DATA/");
}

}  // namespace
