// A failure at each step of putting the bulletin in place: the run ends with the right
// report, and the old bulletin is left byte for byte with nothing half made beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "app/fatal_error.h"
#include "board_fixture.h"
#include "failing_bulletin_calls.h"
#include "host/bulletin_file.h"

namespace {

struct Outcome {
    int status = -1;
    std::string report;
};

// Creates and commits the bulletin in a child process, since a failure ends it.
Outcome CommitWithFault(const std::string& name, const std::string& page, HostFault fault,
                        const std::string& reportPath) {
    pid_t child = fork();
    if (child == 0) {
        int out = open(reportPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        hostFault = fault;
        std::optional<Failure> failure = CreateBulletin(name);
        if (!failure) failure = CommitBulletin(page);
        _exit(failure ? FatalError(*failure) : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(reportPath)};
}

struct FaultCase {
    const char* what;
    HostFault fault;
    int status;
    const char* operation;
    const char* reason;
};

const FaultCase kFaults[] = {
    {"create_disk_full", {FailingStep::Create, ENOSPC}, 101, "create", "No space left on device"},
    {"write_disk_full", {FailingStep::Write, ENOSPC}, 101, "write", "No space left on device"},
    {"write_stores_nothing", {FailingStep::Write, 0}, 101, "write", "No space left on device"},
    {"write_quota", {FailingStep::Write, EDQUOT}, 101, "write", "Disk quota exceeded"},
    {"write_io_error", {FailingStep::Write, EIO}, 160, "write", "Input/output error"},
    {"sync_io_error", {FailingStep::Sync, EIO}, 160, "sync", "Input/output error"},
    {"sync_disk_full", {FailingStep::Sync, ENOSPC}, 101, "sync", "No space left on device"},
    {"close_deferred_write", {FailingStep::Close, EIO}, 160, "close", "Input/output error"},
    {"close_quota", {FailingStep::Close, EDQUOT}, 101, "close", "Disk quota exceeded"},
    {"rename_refused", {FailingStep::Rename, EACCES}, 5, "replace", "Permission denied"},
    {"rename_read_only", {FailingStep::Rename, EROFS}, 150, "replace", "Read-only file system"},
    {"rename_other", {FailingStep::Rename, EBUSY}, 162, "replace", "Device or resource busy"},
};

class BulletinFault : public testing::TestWithParam<FaultCase> {};

TEST_P(BulletinFault, LeavesTheOldBulletinAndNothingBeside) {
    const FaultCase& c = GetParam();
    TempDir pages, capture;
    std::string name = pages.path + "/VANTLE.ANS";
    WriteFileBytes(name, "yesterday's page\r\n");
    Outcome outcome = CommitWithFault(name, "today's page\r\n", c.fault, capture.path + "/out");
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.report, "Runtime error " + std::string(c.status < 100 ? "00" : "") +
                                  std::to_string(c.status) + " at " + c.operation + " " + name +
                                  ": " + c.reason + ".\r\n");
    EXPECT_EQ(ReadFileBytes(name), "yesterday's page\r\n");
    EXPECT_EQ(DirectoryEntries(pages.path), std::vector<std::string>{"VANTLE.ANS"});
}

INSTANTIATE_TEST_SUITE_P(Steps, BulletinFault, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             return info.param.what;
                         });

TEST(BulletinWrites, ShortWritesStillLeaveTheWholePage) {
    TempDir pages, capture;
    std::string name = pages.path + "/VANTLE.ANS";
    std::string page(5000, 'p');
    Outcome outcome =
        CommitWithFault(name, page, {FailingStep::ShortWrites, 0}, capture.path + "/out");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(ReadFileBytes(name), page);
}

TEST(BulletinWrites, NewBulletinFailingLeavesNoFileAtAll) {
    TempDir pages, capture;
    Outcome outcome = CommitWithFault(pages.path + "/VANTLE.ANS", "page", {FailingStep::Sync, EIO},
                                      capture.path + "/out");
    EXPECT_EQ(outcome.status, 160);
    EXPECT_EQ(DirectoryEntries(pages.path), std::vector<std::string>{});
}

}  // namespace
