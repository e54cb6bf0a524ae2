#include "host/windows/way_to.h"

#include <gtest/gtest.h>

namespace {

struct WayCase {
    const wchar_t* directory;
    std::vector<std::wstring> steps;
};

const WayCase kWays[] = {
    {L"C:\\BBS\\AFILES\\", {L"C:\\BBS\\", L"C:\\BBS\\AFILES\\"}},
    // A file made in a root is made in that directory all the same.
    {L"C:\\", {L"C:\\"}},
    {L"\\\\server\\share\\", {L"\\\\server\\share\\"}},
    {L"\\\\server\\share\\BBS\\", {L"\\\\server\\share\\BBS\\"}},
    {L"\\\\?\\C:\\BBS\\", {L"\\\\?\\C:\\BBS\\"}},
    {L"\\\\?\\UNC\\server\\share\\BBS\\DATA\\",
     {L"\\\\?\\UNC\\server\\share\\BBS\\", L"\\\\?\\UNC\\server\\share\\BBS\\DATA\\"}},
    {L"\\\\?\\Volume{0f1e2d3c-0000-0000-0000-000000000000}\\BBS\\",
     {L"\\\\?\\Volume{0f1e2d3c-0000-0000-0000-000000000000}\\BBS\\"}},
};

TEST(WayTo, EveryDirectoryBelowTheVolumesRootAndTheLastEvenAsARoot) {
    for (const WayCase& c : kWays)
        EXPECT_EQ(DirectoriesOnTheWay(c.directory), c.steps) << c.directory;
}

TEST(WayTo, TheDirectoryAboveEndsAtTheRoot) {
    EXPECT_EQ(ParentOf(L"C:\\BBS\\AFILES\\"), L"C:\\BBS\\");
    EXPECT_EQ(ParentOf(L"C:\\BBS\\"), L"C:\\");
    EXPECT_EQ(ParentOf(L"C:\\"), L"");
    EXPECT_EQ(ParentOf(L"\\\\server\\share\\BBS\\"), L"\\\\server\\share\\");
    EXPECT_EQ(ParentOf(L"\\\\server\\share\\"), L"");
    EXPECT_EQ(ParentOf(L"\\\\?\\C:\\BBS\\"), L"\\\\?\\C:\\");
    EXPECT_TRUE(IsVolumeRoot(L"\\\\?\\UNC\\server\\share\\"));
    EXPECT_FALSE(IsVolumeRoot(L"\\\\?\\UNC\\server\\share\\BBS\\"));
}

}  // namespace
