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
Outcome CommitWithFault(const std::string& name, const std::string& page,
                        const std::vector<HostFault>& faults, const std::string& reportPath) {
    pid_t child = fork();
    if (child == 0) {
        int out = open(reportPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        hostFaults = faults;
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
    std::vector<HostFault> faults;
    int status;
    const char* operation;
    const char* reason;
};

const FaultCase kFaults[] = {
    {"create_disk_full", {{FailingStep::Create, ENOSPC}}, 101, "create", "No space left on device"},
    {"write_disk_full", {{FailingStep::Write, ENOSPC}}, 101, "write", "No space left on device"},
    {"write_stores_nothing", {{FailingStep::Write, 0}}, 101, "write", "No space left on device"},
    {"write_quota", {{FailingStep::Write, EDQUOT}}, 101, "write", "Disk quota exceeded"},
    {"write_io_error", {{FailingStep::Write, EIO}}, 160, "write", "Input/output error"},
    {"sync_io_error", {{FailingStep::Sync, EIO}}, 160, "sync", "Input/output error"},
    {"sync_disk_full", {{FailingStep::Sync, ENOSPC}}, 101, "sync", "No space left on device"},
    {"close_deferred_write", {{FailingStep::Close, EIO}}, 160, "close", "Input/output error"},
    {"close_quota", {{FailingStep::Close, EDQUOT}}, 101, "close", "Disk quota exceeded"},
    {"rename_refused", {{FailingStep::Rename, EACCES}}, 5, "replace", "Permission denied"},
    {"rename_read_only", {{FailingStep::Rename, EROFS}}, 150, "replace", "Read-only file system"},
    {"rename_other", {{FailingStep::Rename, ENOMEM}}, 162, "replace", "Cannot allocate memory"},
    // Written in place, the page is stopped by a full disk before an old byte is overwritten.
    {"in_place_disk_full",
     {{FailingStep::Create, EROFS}, {FailingStep::Reserve, ENOSPC}},
     101,
     "write",
     "No space left on device"},
    {"in_place_quota",
     {{FailingStep::Create, EACCES}, {FailingStep::Reserve, EDQUOT}},
     101,
     "write",
     "Disk quota exceeded"},
    {"in_place_after_busy_rename_disk_full",
     {{FailingStep::Rename, EBUSY}, {FailingStep::Reserve, ENOSPC}},
     101,
     "write",
     "No space left on device"},
};

class BulletinFault : public testing::TestWithParam<FaultCase> {};

TEST_P(BulletinFault, LeavesTheOldBulletinAndNothingBeside) {
    const FaultCase& c = GetParam();
    TempDir pages, capture;
    std::string name = pages.path + "/VANTLE.ANS";
    WriteFileBytes(name, "yesterday's page\r\n");
    Outcome outcome = CommitWithFault(name, "today's page\r\n", c.faults, capture.path + "/out");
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
        CommitWithFault(name, page, {{FailingStep::ShortWrites, 0}}, capture.path + "/out");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(ReadFileBytes(name), page);
}

TEST(BulletinWrites, NewBulletinFailingLeavesNoFileAtAll) {
    TempDir pages, capture;
    Outcome outcome = CommitWithFault(pages.path + "/VANTLE.ANS", "page",
                                      {{FailingStep::Sync, EIO}}, capture.path + "/out");
    EXPECT_EQ(outcome.status, 160);
    EXPECT_EQ(DirectoryEntries(pages.path), std::vector<std::string>{});
}

// Without an old bulletin there is nothing to write in place.
TEST(BulletinWrites, NewBulletinThatCannotBeRenamedLeavesNoFileAtAll) {
    TempDir pages, capture;
    std::string name = pages.path + "/VANTLE.ANS";
    Outcome outcome =
        CommitWithFault(name, "page", {{FailingStep::Rename, EXDEV}}, capture.path + "/out");
    EXPECT_EQ(outcome.status, 162);
    EXPECT_EQ(outcome.report,
              "Runtime error 162 at replace " + name + ": Invalid cross-device link.\r\n");
    EXPECT_EQ(DirectoryEntries(pages.path), std::vector<std::string>{});
}

// Where a new file cannot take the old one's place, the page still reaches the old file,
// as writing it in place would: whole, cut to its length, and the same file as before.
struct FallbackCase {
    const char* what;
    std::vector<HostFault> faults;
};

const FallbackCase kFallbacks[] = {
    {"directory_refuses_new_files", {{FailingStep::Create, EACCES}}},
    {"directory_forbids_new_files", {{FailingStep::Create, EPERM}}},
    {"directory_read_only", {{FailingStep::Create, EROFS}}},
    {"rename_busy", {{FailingStep::Rename, EBUSY}}},
    {"rename_not_permitted", {{FailingStep::Rename, EPERM}}},
    {"rename_across_file_systems", {{FailingStep::Rename, EXDEV}}},
    {"no_room_to_reserve_on_this_file_system",
     {{FailingStep::Create, EROFS}, {FailingStep::Reserve, EOPNOTSUPP}}},
};

class BulletinFallback : public testing::TestWithParam<FallbackCase> {};

TEST_P(BulletinFallback, WritesTheOldFileInPlace) {
    TempDir pages, capture;
    std::string name = pages.path + "/VANTLE.ANS";
    WriteFileBytes(name, "yesterday's page, which was longer than today's\r\n");
    ino_t inode = StatOf(name).st_ino;
    Outcome outcome =
        CommitWithFault(name, "today's page\r\n", GetParam().faults, capture.path + "/out");
    EXPECT_EQ(outcome.status, 0) << outcome.report;
    EXPECT_EQ(ReadFileBytes(name), "today's page\r\n");
    EXPECT_EQ(StatOf(name).st_ino, inode);
    EXPECT_EQ(DirectoryEntries(pages.path), std::vector<std::string>{"VANTLE.ANS"});
}

INSTANTIATE_TEST_SUITE_P(Refusals, BulletinFallback, testing::ValuesIn(kFallbacks),
                         [](const testing::TestParamInfo<FallbackCase>& info) {
                             return info.param.what;
                         });

}  // namespace
