// Names walked by descriptors reach what the kernel's own walk reaches, trailing slashes
// and links to directories included.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "board_fixture.h"
#include "host/name_walk.h"

namespace {

struct WalkCase {
    const char* what;
    const char* link;    // made as `temp/link`, pointing here
    const char* name;    // walked from `temp`; an @ stands for temp's own full name
    bool directory;      // what it reaches: a directory, or the file temp/d/file
};

const WalkCase kWalks[] = {
    {"a link to a directory, then a file", "d", "link/file", false},
    {"a link to a directory given with its slash, then a file", "d/", "link/file", false},
    {"a link to a directory given with its slash, last", "d/", "link", true},
    {"a name with a slash after a link to a directory", "d", "link/", true},
    {"a link to the root, then the way back", "/", "link@/d/file", false},
    {"a link to the root, last", "/", "link", true},
};

class Walks : public testing::TestWithParam<WalkCase> {};

TEST_P(Walks, ReachesWhatTheKernelReaches) {
    const WalkCase& c = GetParam();
    TempDir temp;
    MakeDirectory(temp.path + "/d");
    WriteFileBytes(temp.path + "/d/file", "the file");
    ASSERT_EQ(symlink(c.link, (temp.path + "/link").c_str()), 0);
    std::string name = c.name;
    std::string::size_type at = name.find('@');
    if (at != std::string::npos) name = name.substr(0, at) + temp.path + name.substr(at + 1);
    std::string here = std::filesystem::current_path();
    ASSERT_EQ(chdir(temp.path.c_str()), 0);
    Walk walked = WalkName(NativeHostCalls(), name);
    ASSERT_EQ(chdir(here.c_str()), 0);
    ASSERT_TRUE(walked.status.ok()) << walked.status.code;
    WalkedName found = walked.name;
    struct stat kernel {};
    ASSERT_EQ(stat((name[0] == '/' ? name : temp.path + "/" + name).c_str(), &kernel), 0);
    EXPECT_EQ(found.file.kind == FileKind::Directory, c.directory);
    EXPECT_EQ(found.file.number, kernel.st_ino);
    CloseWalked(NativeHostCalls(), found);
}

INSTANTIATE_TEST_SUITE_P(Names, Walks, testing::ValuesIn(kWalks),
                         [](const testing::TestParamInfo<WalkCase>& info) {
                             return CaseName(info.param.what);
                         });

// Where the kernel's own walk gives up, this one does, in the kernel's words: past as many
// links as it follows, and on into a file.
TEST(Walk, FailsWhereTheKernelsWalkFails) {
    TempDir temp;
    WriteFileBytes(temp.path + "/file", "a file");
    ASSERT_EQ(symlink("loop", (temp.path + "/loop").c_str()), 0);
    struct Case {
        const char* name;
        Outcome outcome;
        int error;  // as the kernel's walk of the name fails
    } cases[] = {{"loop", Outcome::TooManyLinks, ELOOP}, {"file/entry", Outcome::NoPath, ENOTDIR}};
    for (const Case& c : cases) {
        std::string name = temp.path + "/" + c.name;
        struct stat kernel {};
        ASSERT_NE(stat(name.c_str(), &kernel), 0);
        EXPECT_EQ(errno, c.error) << c.name;
        Walk walked = WalkName(NativeHostCalls(), name);
        EXPECT_EQ(walked.status.outcome, c.outcome) << c.name;
        EXPECT_EQ(NativeHostCalls().describe(walked.status), std::strerror(c.error)) << c.name;
        EXPECT_EQ(walked.name.directory, kNoFile) << c.name;
    }
}

}  // namespace
