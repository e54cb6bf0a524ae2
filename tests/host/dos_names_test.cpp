#include "host/dos_names.h"

#include <gtest/gtest.h>

namespace {

struct WayCase {
    const char* directory;
    std::vector<std::string> steps;
};

const WayCase kWays[] = {
    {"C:\\BBS\\AFILES\\", {"C:\\BBS\\", "C:\\BBS\\AFILES\\"}},
    // A file made in a root is made in that directory all the same.
    {"C:\\", {"C:\\"}},
    {"\\\\server\\share\\", {"\\\\server\\share\\"}},
    {"\\\\server\\share\\BBS\\", {"\\\\server\\share\\BBS\\"}},
    {"\\\\?\\C:\\BBS\\", {"\\\\?\\C:\\BBS\\"}},
    {"\\\\?\\UNC\\server\\share\\BBS\\DATA\\",
     {"\\\\?\\UNC\\server\\share\\BBS\\", "\\\\?\\UNC\\server\\share\\BBS\\DATA\\"}},
    {"\\\\?\\Volume{0f1e2d3c-0000-0000-0000-000000000000}\\BBS\\",
     {"\\\\?\\Volume{0f1e2d3c-0000-0000-0000-000000000000}\\BBS\\"}},
};

TEST(DosNames, EveryDirectoryBelowTheVolumesRootAndTheLastEvenAsARoot) {
    for (const WayCase& c : kWays)
        EXPECT_EQ(DirectoriesOnTheWay(c.directory), c.steps) << c.directory;
}

TEST(DosNames, TheDirectoryAboveEndsAtTheRoot) {
    EXPECT_EQ(ParentOf("C:\\BBS\\AFILES\\"), "C:\\BBS\\");
    EXPECT_EQ(ParentOf("C:\\BBS\\"), "C:\\");
    EXPECT_EQ(ParentOf("C:\\"), "");
    EXPECT_EQ(ParentOf("\\\\server\\share\\BBS\\"), "\\\\server\\share\\");
    EXPECT_EQ(ParentOf("\\\\server\\share\\"), "");
    EXPECT_EQ(ParentOf("\\\\?\\C:\\BBS\\"), "\\\\?\\C:\\");
    EXPECT_TRUE(IsVolumeRoot("\\\\?\\UNC\\server\\share\\"));
    EXPECT_FALSE(IsVolumeRoot("\\\\?\\UNC\\server\\share\\BBS\\"));
}

// Windows opens a device for these whatever the extension or directory: COM1 is the modem.
TEST(DosNames, DevicesByTheirNamesInAnyDirectoryAndCase) {
    for (const char* name :
         {"AFILES\\NUL.ANS", "COM1.ANS", "AUX", "con", "PRN.txt.ANS", "LPT9", "com1 .ANS",
          "COM0.ANS", "lpt0", "AFILES\\Nul", ".\\NUL", "C:NUL", "COM\xC2\xB9.ANS", "CONOUT$",
          "AFILES/aux.ans", "C:\\BBS\\COM1.ANS"})
        EXPECT_TRUE(NamesADevice(name)) << name;
    for (const char* name : {"COM10.ANS", "NULL.ANS", "CONSOLE", "AUX1", "LPTX.ANS",
                             "AFILES\\COM", "COM\xC2\xB4.ANS", "NUL\\VANTLE.ANS"})
        EXPECT_FALSE(NamesADevice(name)) << name;
    EXPECT_TRUE(IsBareNul("nul"));
    EXPECT_FALSE(IsBareNul(".\\NUL"));
}

TEST(DosNames, TheSystemsOwnNamespacesAreDevicesButForDrivesAndShares) {
    for (const char* full : {"\\\\.\\PhysicalDrive0", "\\\\.\\C:", "\\\\?\\C:",
                             "\\\\?\\GLOBALROOT\\Device\\Null"})
        EXPECT_TRUE(NamesSystemDevice(full)) << full;
    for (const char* full : {"\\\\?\\C:\\BBS\\V.ANS", "\\\\?\\UNC\\server\\share\\V.ANS",
                             "C:\\BBS\\V.ANS", "\\\\server\\share\\V.ANS"})
        EXPECT_FALSE(NamesSystemDevice(full)) << full;
}

// A board cannot show a stream inside a file, and "::$DATA" is the file itself.
TEST(DosNames, AStreamIsAColonAfterTheFilesName) {
    for (const char* name : {"VANTLE.ANS:x", "Status.Dat::$DATA", "AFILES\\V.ANS:s:$DATA"})
        EXPECT_TRUE(NamesAStream(name)) << name;
    for (const char* name : {"C:VANTLE.ANS", "C:\\BBS\\VANTLE.ANS", "VANTLE.ANS"})
        EXPECT_FALSE(NamesAStream(name)) << name;
}

// A drive's or share's path is the same file with or without the long-path prefix; a
// volume's GUID path has no other way to be written.
TEST(DosNames, TheLongPathPrefixGoesWhereThePathIsADrivesOrAShares) {
    const std::pair<const char*, const char*> kPaths[] = {
        {"\\\\?\\C:\\BBS\\V.ANS", "C:\\BBS\\V.ANS"},
        {"\\\\?\\UNC\\server\\share\\V.ANS", "\\\\server\\share\\V.ANS"},
        {"\\\\?\\Volume{0f1e2d3c-0000-0000-0000-000000000000}\\V.ANS",
         "\\\\?\\Volume{0f1e2d3c-0000-0000-0000-000000000000}\\V.ANS"},
        {"C:\\BBS\\V.ANS", "C:\\BBS\\V.ANS"},
        {"\\\\server\\share\\V.ANS", "\\\\server\\share\\V.ANS"},
        {"\\\\?\\", "\\\\?\\"},
    };
    for (const auto& [path, written] : kPaths) EXPECT_EQ(WithoutLongPrefix(path), written) << path;
}

}  // namespace
