// The Windows bulletin at each step that can fail, and with readers holding the old one
// open: the run ends with the right failure, or the page is in place whole, and nothing
// half made is ever left beside it.
#include <gtest/gtest.h>
#include <windows.h>

#include <numeric>

#include "board_fixture.h"
#include "failing_bulletin_calls.h"
#include "host/bulletin_file.h"
#include "host/windows/host_errors.h"
#include "host/windows/wide_text.h"

namespace {

const std::string kOldPage = "yesterday's page\r\n";
const std::string kNewPage = "today's page\r\n";

// Makes and commits the bulletin as a run does, with `fault`; a failure removes what was
// half made, as the run's report of it would.
std::optional<Failure> CommitWithFault(const std::string& name, HostFault fault,
                                       const std::vector<std::string>& boardFiles = {}) {
    hostFault = fault;
    hostCalls = {};
    std::optional<Failure> failure = CreateBulletin(name, boardFiles);
    if (!failure) failure = CommitBulletin(kNewPage);
    if (failure) AbandonBulletin();
    hostFault = {};
    return failure;
}

struct Pages {
    Pages() { WriteFileBytes(bulletin, kOldPage); }
    TempDir temp;
    std::string bulletin = temp.path + "\\VANTLE.ANS";
    std::vector<std::string> Entries() const { return DirectoryEntries(temp.path); }
};

const std::vector<std::string> kJustTheBulletin = {"VANTLE.ANS"};

struct FaultCase {
    const char* what;
    HostFault fault;
    ErrorNumber number;
    const char* operation;
    DWORD described;  // the error the report gives the system's words for
};

const FaultCase kFaults[] = {
    {"write_disk_full",
     {FailingStep::Write, ERROR_DISK_FULL},
     ErrorNumber::DiskFull,
     "write",
     ERROR_DISK_FULL},
    {"write_handle_disk_full",
     {FailingStep::Write, ERROR_HANDLE_DISK_FULL},
     ErrorNumber::DiskFull,
     "write",
     ERROR_HANDLE_DISK_FULL},
    {"write_stores_nothing",
     {FailingStep::Write, 0},
     ErrorNumber::DiskFull,
     "write",
     ERROR_DISK_FULL},
    {"write_fault",
     {FailingStep::Write, ERROR_WRITE_FAULT},
     ErrorNumber::WriteFault,
     "write",
     ERROR_WRITE_FAULT},
    {"write_device_error",
     {FailingStep::Write, ERROR_IO_DEVICE},
     ErrorNumber::WriteFault,
     "write",
     ERROR_IO_DEVICE},
    {"sync_write_fault",
     {FailingStep::Sync, ERROR_WRITE_FAULT},
     ErrorNumber::WriteFault,
     "sync",
     ERROR_WRITE_FAULT},
    {"sync_disk_full",
     {FailingStep::Sync, ERROR_DISK_FULL},
     ErrorNumber::DiskFull,
     "sync",
     ERROR_DISK_FULL},
    {"close_deferred_write",
     {FailingStep::Close, ERROR_DISK_FULL},
     ErrorNumber::DiskFull,
     "close",
     ERROR_DISK_FULL},
    {"replace_write_protected",
     {FailingStep::Replace, ERROR_WRITE_PROTECT},
     ErrorNumber::WriteProtected,
     "replace",
     ERROR_WRITE_PROTECT},
    {"replace_drive_not_ready",
     {FailingStep::Replace, ERROR_NOT_READY},
     ErrorNumber::DriveNotReady,
     "replace",
     ERROR_NOT_READY},
    {"replace_other",
     {FailingStep::Replace, ERROR_INVALID_PARAMETER},
     ErrorNumber::GeneralFailure,
     "replace",
     ERROR_INVALID_PARAMETER},
};

class BulletinFault : public testing::TestWithParam<FaultCase> {};

TEST_P(BulletinFault, LeavesTheOldBulletinAndNothingBeside) {
    const FaultCase& c = GetParam();
    Pages pages;
    std::optional<Failure> failure = CommitWithFault(pages.bulletin, c.fault);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number, c.number);
    EXPECT_EQ(failure->location,
              std::string(c.operation) + " " + pages.bulletin + ": " + SystemMessage(c.described));
    EXPECT_EQ(ReadFileBytes(pages.bulletin), kOldPage);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
    EXPECT_LE(hostCalls.replaces, 1);  // only a reader's hold is waited out
}

INSTANTIATE_TEST_SUITE_P(Steps, BulletinFault, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             return info.param.what;
                         });

TEST(BulletinWrites, ShortWritesStillLeaveTheWholePage) {
    Pages pages;
    EXPECT_FALSE(CommitWithFault(pages.bulletin, {FailingStep::ShortWrites, 0}));
    EXPECT_EQ(ReadFileBytes(pages.bulletin), kNewPage);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
}

TEST(BulletinWrites, NewBulletinFailingLeavesNoFileAtAll) {
    TempDir temp;
    std::optional<Failure> failure =
        CommitWithFault(temp.path + "\\VANTLE.ANS", {FailingStep::Move, ERROR_DISK_FULL});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number, ErrorNumber::DiskFull);
    EXPECT_EQ(DirectoryEntries(temp.path), std::vector<std::string>{});
    EXPECT_EQ(hostCalls.moves, 1);
}

TEST(BulletinWrites, NewBulletinIsMovedIntoPlace) {
    TempDir temp;
    EXPECT_FALSE(CommitWithFault(temp.path + "\\VANTLE.ANS", {}));
    EXPECT_EQ(ReadFileBytes(temp.path + "\\VANTLE.ANS"), kNewPage);
    EXPECT_EQ(DirectoryEntries(temp.path), kJustTheBulletin);
}

// The ways Windows says that another program has the old bulletin open.
class HeldBulletin : public testing::TestWithParam<DWORD> {};

TEST_P(HeldBulletin, AReaderThatLetsGoIsWaitedFor) {
    Pages pages;
    EXPECT_FALSE(CommitWithFault(pages.bulletin, {FailingStep::Replace, GetParam(), 3}));
    EXPECT_EQ(ReadFileBytes(pages.bulletin), kNewPage);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
    EXPECT_EQ(hostCalls.replaces, 4);
    EXPECT_EQ(hostCalls.pauses, (std::vector<DWORD>{10, 20, 40}));  // short waits at first
}

TEST_P(HeldBulletin, AReaderThatHoldsOnGetsThePageWrittenIntoTheOldBulletin) {
    Pages pages;
    EXPECT_FALSE(CommitWithFault(pages.bulletin, {FailingStep::Replace, GetParam()}));
    EXPECT_EQ(ReadFileBytes(pages.bulletin), kNewPage);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
    DWORD waited = std::accumulate(hostCalls.pauses.begin(), hostCalls.pauses.end(), DWORD{0});
    EXPECT_GE(waited, 2000u);  // a few seconds, and no longer
    EXPECT_LE(waited, 5000u);
    EXPECT_EQ(hostCalls.replaces, static_cast<int>(hostCalls.pauses.size()) + 1);
}

INSTANTIATE_TEST_SUITE_P(Errors, HeldBulletin,
                         testing::Values(ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION,
                                         ERROR_ACCESS_DENIED, ERROR_UNABLE_TO_REMOVE_REPLACED,
                                         ERROR_USER_MAPPED_FILE));

TEST(BulletinWrites, ReplacingThatLosesTheOldBulletinStillPutsThePageInPlace) {
    for (DWORD error : {ERROR_UNABLE_TO_MOVE_REPLACEMENT, ERROR_UNABLE_TO_MOVE_REPLACEMENT_2}) {
        Pages pages;
        EXPECT_FALSE(
            CommitWithFault(pages.bulletin, {FailingStep::ReplaceAfterRemoving, error, 1}));
        EXPECT_EQ(ReadFileBytes(pages.bulletin), kNewPage) << error;
        EXPECT_EQ(pages.Entries(), kJustTheBulletin) << error;
        EXPECT_EQ(hostCalls.moves, 1) << error;
    }
}

// Opens the bulletin as another program reading it would, with its sharing.
struct Reader {
    Reader(const std::string& name, DWORD share)
        : handle(CreateFileW(Widen(name).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~Reader() { CloseHandle(handle); }
    HANDLE handle;
};

TEST(RealReaders, OneSharingWritingGetsThePageWrittenIntoTheOldBulletin) {
    Pages pages;
    Reader reader(pages.bulletin, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(reader.handle, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(CommitWithFault(pages.bulletin, {}));
    EXPECT_EQ(ReadFileBytes(pages.bulletin), kNewPage);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
    EXPECT_EQ(hostCalls.replaces, 0);  // asked first, so ReplaceFileW never had to fail
}

TEST(RealReaders, OneSharingOnlyReadingStopsTheRunAndKeepsTheOldBulletin) {
    Pages pages;
    Reader reader(pages.bulletin, FILE_SHARE_READ);
    ASSERT_NE(reader.handle, INVALID_HANDLE_VALUE);
    std::optional<Failure> failure = CommitWithFault(pages.bulletin, {});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number, ErrorNumber::AccessDenied);
    EXPECT_EQ(failure->location,
              "replace " + pages.bulletin + ": " + SystemMessage(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadFileBytes(pages.bulletin), kOldPage);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
}

TEST(RealReaders, OneSharingDeletionIsNoHindrance) {
    Pages pages;
    Reader reader(pages.bulletin, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_NE(reader.handle, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(CommitWithFault(pages.bulletin, {}));
    EXPECT_EQ(ReadFileBytes(pages.bulletin), kNewPage);
    EXPECT_EQ(hostCalls.pauses, std::vector<DWORD>{});
}

TEST(Refusals, AReadOnlyBulletinIsLeftUntouched) {
    Pages pages;
    ASSERT_TRUE(SetFileAttributesW(Widen(pages.bulletin).c_str(), FILE_ATTRIBUTE_READONLY));
    std::optional<Failure> failure = CommitWithFault(pages.bulletin, {});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number, ErrorNumber::AccessDenied);
    EXPECT_EQ(failure->location,
              "create " + pages.bulletin + ": " + SystemMessage(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadFileBytes(pages.bulletin), kOldPage);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
}

TEST(Refusals, ADirectoryIsNoBulletin) {
    TempDir temp;
    MakeDirectory(temp.path + "\\pages");
    std::optional<Failure> failure = CommitWithFault(temp.path + "\\pages", {});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number, ErrorNumber::AccessDenied);
    EXPECT_EQ(DirectoryEntries(temp.path + "\\pages"), std::vector<std::string>{});
}

// Another name for the same file is the same file: a different case, a longer path, a
// hard link.
TEST(Refusals, TheBoardsOwnFilesAreNeverReplaced) {
    TempDir temp;
    std::string status = temp.path + "\\Status.Dat";
    WriteFileBytes(status, "the board's status");
    MakeDirectory(temp.path + "\\DATA");
    ASSERT_TRUE(
        CreateHardLinkW(Widen(temp.path + "\\linked").c_str(), Widen(status).c_str(), nullptr));
    for (std::string name : {status, temp.path + "\\STATUS.DAT",
                             temp.path + "\\DATA\\..\\Status.Dat", temp.path + "\\linked"}) {
        std::optional<Failure> failure = CommitWithFault(name, {}, {status});
        ASSERT_TRUE(failure) << name;
        EXPECT_EQ(failure->number, ErrorNumber::AccessDenied) << name;
        EXPECT_EQ(failure->location, "create " + name + ": is the board's own " + status);
        EXPECT_EQ(ReadFileBytes(status), "the board's status");
    }
    EXPECT_EQ(DirectoryEntries(temp.path),
              (std::vector<std::string>{"DATA", "Status.Dat", "linked"}));
}

TEST(Devices, NulIsWrittenDirectly) {
    EXPECT_FALSE(CommitWithFault("NUL", {}));
    EXPECT_EQ(hostCalls.replaces + hostCalls.moves, 0);
}

}  // namespace
