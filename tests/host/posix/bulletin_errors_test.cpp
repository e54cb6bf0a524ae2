// How this host's own errors steer the bulletin: which end the run, in which words, and
// which give way to writing the old file in place.
#include <gtest/gtest.h>

#include <cerrno>

#include "bulletin_cases.h"
#include "host/posix/errors.h"

namespace {

struct ErrorCase {
    const char* what;
    std::vector<Fault> faults;
    int status;
    const char* operation;
    const char* reason;
};

const ErrorCase kErrors[] = {
    {"create_disk_full", {{Call::CreateBeside, StatusOf(ENOSPC)}}, 101, "create", "No space left on device"},
    {"write_quota", {{Call::Write, StatusOf(EDQUOT)}}, 101, "write", "Disk quota exceeded"},
    {"write_io_error", {{Call::Write, StatusOf(EIO)}}, 160, "write", "Input/output error"},
    {"sync_disk_full", {{Call::Sync, StatusOf(ENOSPC)}}, 101, "sync", "No space left on device"},
    {"close_quota", {{Call::Close, StatusOf(EDQUOT), -1, 1}}, 101, "close", "Disk quota exceeded"},
    {"rename_refused", {{Call::PutInPlace, StatusOf(EACCES)}}, 5, "replace", "Permission denied"},
    {"rename_read_only", {{Call::PutInPlace, StatusOf(EROFS)}}, 150, "replace", "Read-only file system"},
    {"rename_other", {{Call::PutInPlace, StatusOf(ENOMEM)}}, 162, "replace", "Cannot allocate memory"},
    {"in_place_disk_full", {{Call::CreateBeside, StatusOf(EROFS)}, {Call::Reserve, StatusOf(ENOSPC)}}, 101, "write",
     "No space left on device"},
    {"in_place_quota", {{Call::CreateBeside, StatusOf(EACCES)}, {Call::Reserve, StatusOf(EDQUOT)}}, 101, "write",
     "Disk quota exceeded"},
    {"in_place_past_the_size_limit", {{Call::CreateBeside, StatusOf(EPERM)}, {Call::Reserve, StatusOf(EFBIG)}}, 101,
     "write", "File too large"},
    {"in_place_after_busy_rename_disk_full", {{Call::PutInPlace, StatusOf(EBUSY)}, {Call::Reserve, StatusOf(ENOSPC)}},
     101, "write", "No space left on device"},
};

class HostErrorCase : public testing::TestWithParam<ErrorCase> {};

TEST_P(HostErrorCase, EndsTheRunInTheHostsWordsAndKeepsTheOldPage) {
    const ErrorCase& c = GetParam();
    Pages pages(Disk::Host);
    pages.Write("VANTLE.ANS", kOldPage);
    FaultPlan plan{c.faults};
    Committed outcome = CommitThrough(FailingHostCalls(NativeHostCalls(), plan), pages.Name("VANTLE.ANS"));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(static_cast<int>(outcome.failure->number), c.status);
    EXPECT_EQ(outcome.failure->location,
              std::string(c.operation) + " " + pages.Name("VANTLE.ANS") + ": " + c.reason);
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kOldPage);
    EXPECT_EQ(pages.Entries(), std::vector<std::string>{"VANTLE.ANS"});
}

INSTANTIATE_TEST_SUITE_P(Errors, HostErrorCase, testing::ValuesIn(kErrors),
                         [](const testing::TestParamInfo<ErrorCase>& info) {
                             return std::string(info.param.what);
                         });

// A directory that takes no new file, or a rename that can never work here.
class HostRefusal : public testing::TestWithParam<Fault> {};

TEST_P(HostRefusal, WritesTheOldFileInPlace) {
    Pages pages(Disk::Host);
    pages.Write("VANTLE.ANS", kOldPage);
    FileIdentity before = pages.Identity("VANTLE.ANS");
    FaultPlan plan{{GetParam()}};
    Committed outcome = CommitThrough(FailingHostCalls(NativeHostCalls(), plan), pages.Name("VANTLE.ANS"));
    EXPECT_FALSE(outcome.failure) << outcome.failure->location;
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kNewPage);
    EXPECT_TRUE(IsSameFile(pages.Identity("VANTLE.ANS"), before));
    EXPECT_EQ(pages.Entries(), std::vector<std::string>{"VANTLE.ANS"});
}

INSTANTIATE_TEST_SUITE_P(
    Errors, HostRefusal,
    testing::Values(Fault{Call::CreateBeside, StatusOf(EACCES)}, Fault{Call::CreateBeside, StatusOf(EPERM)},
                    Fault{Call::CreateBeside, StatusOf(EROFS)}, Fault{Call::PutInPlace, StatusOf(EBUSY)},
                    Fault{Call::PutInPlace, StatusOf(EPERM)}, Fault{Call::PutInPlace, StatusOf(EXDEV)}),
    [](const testing::TestParamInfo<Fault>& info) {
        return std::string(NameOf(info.param.call)) + "_" + std::to_string(info.param.status.code);
    });

}  // namespace
