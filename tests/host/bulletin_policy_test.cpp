// The bulletin's policy, case by case, on the fake host in memory and on this host's own
// calls: a failure at each step leaves yesterday's page whole with nothing beside it, a
// new file that cannot stand in for the old one gives way to writing in place, and the
// board's own files are never written.
#include <gtest/gtest.h>

#include <algorithm>

#include "board_fixture.h"
#include "bulletin_cases.h"
#include "fake_host.h"
#include "host/bulletin_file.h"

namespace {

const std::vector<std::string> kJustTheBulletin = {"VANTLE.ANS"};

template <typename Case>
std::string CaseOnDisk(const testing::TestParamInfo<std::tuple<Disk, Case>>& info) {
    return std::string(NameOf(std::get<0>(info.param))) + "_" + std::get<1>(info.param).what;
}

// A failure at a step: the report, and yesterday's page as it was.
struct FaultCase {
    const char* what;
    std::vector<Fault> faults;
    ErrorNumber number;
    const char* operation;
};

const FaultCase kFaults[] = {
    {"old_bulletin_not_writable", {Failing(Call::OpenExisting, Outcome::Refused)},
     ErrorNumber::AccessDenied, "create"},
    {"new_file_disk_full", {Failing(Call::CreateBeside, Outcome::NoRoom)}, ErrorNumber::DiskFull,
     "create"},
    {"every_new_name_taken", {Failing(Call::CreateBeside, Outcome::NameTaken)},
     ErrorNumber::GeneralFailure, "create"},
    {"write_disk_full", {Failing(Call::Write, Outcome::NoRoom)}, ErrorNumber::DiskFull, "write"},
    {"write_stores_nothing", {{Call::Write, {}}}, ErrorNumber::DiskFull, "write"},
    {"write_io_error", {Failing(Call::Write, Outcome::IoError)}, ErrorNumber::WriteFault, "write"},
    {"sync_io_error", {Failing(Call::Sync, Outcome::IoError)}, ErrorNumber::WriteFault, "sync"},
    {"sync_disk_full", {Failing(Call::Sync, Outcome::NoRoom)}, ErrorNumber::DiskFull, "sync"},
    // The second close is the new file's; the first lets go of the old bulletin.
    {"close_reports_a_deferred_write", {Failing(Call::Close, Outcome::IoError, -1, 1)},
     ErrorNumber::WriteFault, "close"},
    {"replace_read_only", {Failing(Call::PutInPlace, Outcome::ReadOnlyDisk)},
     ErrorNumber::WriteProtected, "replace"},
    {"replace_other", {Failing(Call::PutInPlace, Outcome::Other)}, ErrorNumber::GeneralFailure,
     "replace"},
    // Written in place, the page is stopped by a full disk before an old byte changes.
    {"in_place_no_room",
     {Failing(Call::CreateBeside, Outcome::Refused), Failing(Call::Reserve, Outcome::NoRoom)},
     ErrorNumber::DiskFull, "write"},
    {"in_place_after_refused_replace_no_room",
     {Failing(Call::PutInPlace, Outcome::CrossDevice), Failing(Call::Reserve, Outcome::NoRoom)},
     ErrorNumber::DiskFull, "write"},
    {"in_place_after_refused_replace_not_writable",
     {Failing(Call::PutInPlace, Outcome::CrossDevice),
      Failing(Call::OpenExisting, Outcome::Refused, -1, 1)},
     ErrorNumber::AccessDenied, "replace"},
};

class BulletinFault : public testing::TestWithParam<std::tuple<Disk, FaultCase>> {};

TEST_P(BulletinFault, LeavesTheOldBulletinAndNothingBeside) {
    const auto& [disk, c] = GetParam();
    Pages pages(disk);
    pages.Write("VANTLE.ANS", kOldPage);
    FaultPlan plan{c.faults};
    Committed outcome = CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS"));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->number, c.number);
    std::string location = std::string(c.operation) + " " + pages.Name("VANTLE.ANS") + ": ";
    EXPECT_EQ(outcome.failure->location.substr(0, location.size()), location);
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kOldPage);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
}

INSTANTIATE_TEST_SUITE_P(Steps, BulletinFault,
                         testing::Combine(testing::Values(Disk::Memory, Disk::Host),
                                          testing::ValuesIn(kFaults)),
                         CaseOnDisk<FaultCase>);

// Where a new file cannot take the old one's place, the page still reaches the old file:
// whole, cut to its length, and the same file as before.
struct FallbackCase {
    const char* what;
    std::vector<Fault> faults;
};

const FallbackCase kFallbacks[] = {
    {"directory_refuses_new_files", {Failing(Call::CreateBeside, Outcome::Refused)}},
    {"replace_refused_for_good", {Failing(Call::PutInPlace, Outcome::CrossDevice)}},
    {"access_cannot_be_carried", {Failing(Call::CarryAccess, Outcome::Refused)}},
    {"no_room_to_reserve_on_this_file_system",
     {Failing(Call::CreateBeside, Outcome::Refused), Failing(Call::Reserve, Outcome::Unsupported)}},
};

class BulletinFallback : public testing::TestWithParam<std::tuple<Disk, FallbackCase>> {};

TEST_P(BulletinFallback, WritesTheOldFileInPlace) {
    const auto& [disk, c] = GetParam();
    Pages pages(disk);
    pages.Write("VANTLE.ANS", kOldPage);
    FileIdentity before = pages.Identity("VANTLE.ANS");
    FaultPlan plan{c.faults};
    if (std::optional<Call> absent = CallNotOffered(pages.Calls(), plan))
        GTEST_SKIP() << "this host has no " << NameOf(*absent) << " call to fail";
    Committed outcome = CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS"));
    EXPECT_FALSE(outcome.failure) << outcome.failure->location;
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kNewPage);
    EXPECT_TRUE(IsSameFile(pages.Identity("VANTLE.ANS"), before));
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
}

INSTANTIATE_TEST_SUITE_P(Refusals, BulletinFallback,
                         testing::Combine(testing::Values(Disk::Memory, Disk::Host),
                                          testing::ValuesIn(kFallbacks)),
                         CaseOnDisk<FallbackCase>);

class BulletinInterrupt : public testing::TestWithParam<std::tuple<Disk, InterruptCase>> {};

TEST_P(BulletinInterrupt, LeavesOnePageWholeAndNothingBeside) {
    const auto& [disk, c] = GetParam();
    Pages pages(disk);
    pages.Write("VANTLE.ANS", kOldPage);
    FaultPlan plan{c.faults};
    plan.interruptAt = c.call;
    plan.interrupt = InterruptFake;
    Committed outcome = CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS"));
    EXPECT_TRUE(outcome.interrupted);
    EXPECT_EQ(pages.Read("VANTLE.ANS"), c.newPage ? kNewPage : kOldPage);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
}

// Real interrupts on the host's own calls are the host's own tests.
INSTANTIATE_TEST_SUITE_P(Steps, BulletinInterrupt,
                         testing::Combine(testing::Values(Disk::Memory),
                                          testing::ValuesIn(kInterruptCases)),
                         CaseOnDisk<InterruptCase>);

class BulletinOn : public testing::TestWithParam<Disk> {};

unsigned Waited(const FaultPlan& plan) {
    unsigned waited = 0;
    for (unsigned pause : plan.pauses) waited += pause;
    return waited;
}

// Another program that has the old bulletin open, as a door showing it to a caller does,
// may let go in a moment: the page goes in once it does, or into the old file after a few
// seconds.
TEST_P(BulletinOn, AReaderThatHoldsTheOldBulletinIsWaitedFor) {
    const struct {
        const char* what;
        int held;  // how many tries the reader refuses; -1: all
        bool inPlace;
    } kCases[] = {{"lets go after three tries", 3, false}, {"never lets go", -1, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Pages pages(GetParam());
        pages.Write("VANTLE.ANS", kOldPage);
        FileIdentity before = pages.Identity("VANTLE.ANS");
        FaultPlan plan{{Failing(Call::PutInPlace, Outcome::InUse, c.held)}};
        plan.skipPauses = true;
        Committed outcome =
            CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS"));
        EXPECT_FALSE(outcome.failure) << outcome.failure->location;
        EXPECT_EQ(pages.Read("VANTLE.ANS"), kNewPage);
        EXPECT_EQ(pages.Entries(), kJustTheBulletin);
        EXPECT_EQ(IsSameFile(pages.Identity("VANTLE.ANS"), before), c.inPlace);
        if (!c.inPlace) {
            EXPECT_EQ(plan.pauses, (std::vector<unsigned>{10, 20, 40}));  // short waits at first
            continue;
        }
        EXPECT_GE(Waited(plan), 2000u);  // a few seconds, and no longer
        EXPECT_LE(Waited(plan), 5000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, BulletinOn, testing::Values(Disk::Memory, Disk::Host),
                         [](const testing::TestParamInfo<Disk>& info) {
                             return std::string(NameOf(info.param));
                         });

std::size_t IndexOf(const FaultPlan& plan, Call call) {
    return static_cast<std::size_t>(std::find(plan.calls.begin(), plan.calls.end(), call) -
                                    plan.calls.begin());
}

// The new file is on the disk before its name is, and its name is lasting once in place.
TEST_P(BulletinOn, ReplacementSyncsThePageThenPutsItInPlaceThenSyncsTheDirectory) {
    Pages pages(GetParam());
    pages.Write("VANTLE.ANS", kOldPage);
    FaultPlan plan;
    EXPECT_FALSE(CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS")).failure);
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kNewPage);
    EXPECT_LT(IndexOf(plan, Call::Write), IndexOf(plan, Call::Sync));
    EXPECT_LT(IndexOf(plan, Call::Sync), IndexOf(plan, Call::PutInPlace));
    // A host without the sync makes the move lasting itself, and nothing is asked of it.
    if (pages.Calls().syncDirectory != nullptr)
        EXPECT_LT(IndexOf(plan, Call::PutInPlace), IndexOf(plan, Call::SyncDirectory));
    else
        EXPECT_EQ(IndexOf(plan, Call::SyncDirectory), plan.calls.size());
    EXPECT_EQ(IndexOf(plan, Call::Reserve), plan.calls.size());
}

// Room and length are had before the first old byte changes, so that a full disk or a
// reader's mapping stops the run with the old page as it was.
TEST_P(BulletinOn, InPlaceClaimsRoomAndLengthBeforeTheFirstOldByteChanges) {
    Pages pages(GetParam());
    pages.Write("VANTLE.ANS", kOldPage);
    FaultPlan plan{{Failing(Call::CreateBeside, Outcome::Refused)}};
    EXPECT_FALSE(CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS")).failure);
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kNewPage);
    EXPECT_LT(IndexOf(plan, Call::Reserve), IndexOf(plan, Call::SetSize));
    EXPECT_LT(IndexOf(plan, Call::SetSize), IndexOf(plan, Call::WriteAt));
    EXPECT_LT(IndexOf(plan, Call::WriteAt), IndexOf(plan, Call::Sync));
    EXPECT_EQ(IndexOf(plan, Call::PutInPlace), plan.calls.size());
}

// Written in place, a failure leaves the old page or puts it back, and says which.
struct InPlaceCase {
    const char* what;
    std::vector<Fault> faults;
    ErrorNumber number;
    const char* ending;  // how the report ends; null: as the host words the failure alone
};

const Fault kNoNewFile = Failing(Call::CreateBeside, Outcome::Refused);

const InPlaceCase kInPlace[] = {
    {"length_refused", {kNoNewFile, Failing(Call::SetSize, Outcome::IoError, 1)},
     ErrorNumber::WriteFault, nullptr},
    {"reserving_refused", {kNoNewFile, Failing(Call::Reserve, Outcome::NoRoom)},
     ErrorNumber::DiskFull, nullptr},
    {"write_fails_after_the_first_byte",
     {kNoNewFile, Failing(Call::WriteAt, Outcome::IoError, 1, 1)}, ErrorNumber::WriteFault,
     "; the old page was put back"},
    {"write_stores_nothing_after_the_first_byte", {kNoNewFile, {Call::WriteAt, {}, 1, 1}},
     ErrorNumber::DiskFull, "; the old page was put back"},
    {"sync_fails", {kNoNewFile, Failing(Call::Sync, Outcome::IoError, 1)}, ErrorNumber::WriteFault,
     "; the old page was put back"},
    {"after_a_refused_replace_sync_fails",
     {Failing(Call::PutInPlace, Outcome::CrossDevice), Failing(Call::Sync, Outcome::IoError, 1, 1)},
     ErrorNumber::WriteFault, "; the old page was put back"},
};

class BulletinInPlace : public testing::TestWithParam<std::tuple<Disk, InPlaceCase>> {};

TEST_P(BulletinInPlace, LeavesTheOldPageOrPutsItBack) {
    const auto& [disk, c] = GetParam();
    Pages pages(disk);
    pages.Write("VANTLE.ANS", kOldPage);
    FaultPlan plan{c.faults};
    plan.shortWrites = true;  // so that a failing write comes after a changed byte
    Committed outcome = CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS"));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->number, c.number);
    const std::string& location = outcome.failure->location;
    if (c.ending == nullptr) {
        EXPECT_EQ(location.find("put back"), std::string::npos) << location;
    } else {
        std::string ending = c.ending;
        EXPECT_EQ(location.substr(location.size() - std::min(location.size(), ending.size())),
                  ending)
            << location;
    }
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kOldPage);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
}

INSTANTIATE_TEST_SUITE_P(Faults, BulletinInPlace,
                         testing::Combine(testing::Values(Disk::Memory, Disk::Host),
                                          testing::ValuesIn(kInPlace)),
                         CaseOnDisk<InPlaceCase>);

// Where the file system cannot reserve room, the longer page's part past the old end is
// written first: a full disk then cuts it off again, and no old byte has changed.
TEST_P(BulletinOn, InPlaceWithoutReservingALongerPageThatDoesNotFitLeavesTheOldOne) {
    Pages pages(GetParam());
    pages.Write("VANTLE.ANS", "old\r\n");
    FaultPlan plan{{kNoNewFile,
                    Failing(Call::Reserve, Outcome::Unsupported),
                    Failing(Call::WriteAt, Outcome::NoRoom, 1)}};
    Committed outcome = CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS"));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->number, ErrorNumber::DiskFull);
    EXPECT_EQ(pages.Read("VANTLE.ANS"), "old\r\n");
    EXPECT_EQ(IndexOf(plan, Call::SetSize) < plan.calls.size(), true);  // cut back
}

TEST_P(BulletinOn, InPlaceWithoutReservingALongerPageThatFitsIsWrittenWhole) {
    Pages pages(GetParam());
    pages.Write("VANTLE.ANS", "old\r\n");
    FaultPlan plan{{kNoNewFile, Failing(Call::Reserve, Outcome::Unsupported)}};
    EXPECT_FALSE(CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS")).failure);
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kNewPage);
}

// The sysop must hear of a bulletin that is neither page.
TEST_P(BulletinOn, APutBackThatFailsTooSaysTheBulletinIsDamaged) {
    Pages pages(GetParam());
    pages.Write("VANTLE.ANS", kOldPage);
    FaultPlan plan{{kNoNewFile, Failing(Call::WriteAt, Outcome::IoError, -1, 1)}};
    plan.shortWrites = true;
    Committed outcome = CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS"));
    ASSERT_TRUE(outcome.failure);
    EXPECT_NE(outcome.failure->location.find("; putting the old page back failed too (write "),
              std::string::npos)
        << outcome.failure->location;
    const std::string ending = "), so the bulletin is damaged";
    EXPECT_EQ(outcome.failure->location.substr(outcome.failure->location.size() - ending.size()),
              ending);
}

// Its page is kept in memory while it is written over; a larger one is never written over.
TEST_P(BulletinOn, AnOldBulletinOverAMebibyteIsNotWrittenInPlace) {
    Pages pages(GetParam());
    std::string large((1 << 20) + 1, 'o');
    pages.Write("VANTLE.ANS", large);
    FaultPlan plan{{kNoNewFile}};
    Committed outcome = CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS"));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->number, ErrorNumber::AccessDenied);
    EXPECT_EQ(outcome.failure->location,
              "write " + pages.Name("VANTLE.ANS") + ": over 1 MiB, too large to be written in place");
    EXPECT_EQ(pages.Read("VANTLE.ANS"), large);
}

// Between finding the old bulletin and writing into it, its name may be given to another
// file: the page never goes there.
TEST(BulletinSwap, AnotherFileTakingTheNameMeanwhileIsNeverWritten) {
    Pages pages(Disk::Memory);
    pages.Write("VANTLE.ANS", kOldPage);
    FaultPlan plan{{Failing(Call::PutInPlace, Outcome::CrossDevice)}};
    UseHostCalls(&FailingHostCalls(pages.Calls(), plan));
    std::optional<Failure> failure = CreateBulletins({pages.Name("VANTLE.ANS")});
    ASSERT_FALSE(failure);
    FakeFile(pages.Name("VANTLE.ANS"), "another file");
    failure = CommitBulletins({kNewPage});
    if (failure) AbandonBulletins();
    UseHostCalls(nullptr);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->location,
              "replace " + pages.Name("VANTLE.ANS") + ": another file took its place meanwhile");
    EXPECT_EQ(pages.Read("VANTLE.ANS"), "another file");
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
}

// Whatever happened, the policy lets go of every file it opened.
TEST(BulletinHandles, EveryFileOpenedIsClosed) {
    std::vector<FaultPlan> plans = {
        FaultPlan{},
        FaultPlan{{Failing(Call::CreateBeside, Outcome::Refused)}},
        FaultPlan{{Failing(Call::PutInPlace, Outcome::CrossDevice)}},
        FaultPlan{{Failing(Call::Write, Outcome::IoError)}},
        FaultPlan{{Failing(Call::Sync, Outcome::IoError)}},
        FaultPlan{{Failing(Call::CarryAccess, Outcome::Refused)}},
        FaultPlan{{kNoNewFile, Failing(Call::WriteAt, Outcome::IoError)}},
    };
    for (FaultPlan& plan : plans) {
        Pages pages(Disk::Memory);
        pages.Write("VANTLE.ANS", kOldPage);
        CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS"));
        EXPECT_EQ(FakeOpenFiles(), 0u) << plan.calls.size();
    }
}

// A failure to find the name, or to open a device, touches nothing.
TEST_P(BulletinOn, ANameThatLeadsNowhereOrADeviceThatWillNotOpenFails) {
    Pages pages(GetParam());
    pages.Write("VANTLE.ANS", kOldPage);
    FaultPlan plan{{Failing(Call::Locate, Outcome::Refused)}};
    Committed outcome = CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS"));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->number, ErrorNumber::AccessDenied);
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kOldPage);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
}

TEST(BulletinStream, AStreamThatWillNotOpenFailsAndOneThatDoesIsWrittenAsItComes) {
    Pages pages(Disk::Memory);
    FakeFile(pages.Name("pipe"), "", FileKind::Stream);
    FaultPlan refused{{Failing(Call::OpenStream, Outcome::Refused)}};
    Committed outcome = CommitThrough(FailingHostCalls(pages.Calls(), refused), pages.Name("pipe"));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->number, ErrorNumber::AccessDenied);
    FaultPlan plan;
    EXPECT_FALSE(CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("pipe")).failure);
    EXPECT_EQ(pages.Read("pipe"), kNewPage);
    EXPECT_EQ(std::count(plan.calls.begin(), plan.calls.end(), Call::PutInPlace), 0);
    EXPECT_EQ(std::count(plan.calls.begin(), plan.calls.end(), Call::Sync), 0);
}

TEST(BulletinDevices, ABlockDeviceIsNeverWritten) {
    Pages pages(Disk::Memory);
    FakeFile(pages.Name("disk"), "a file system", FileKind::BlockDevice);
    Committed outcome = CommitThrough(FakeHostCalls(), pages.Name("disk"));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->location,
              "create " + pages.Name("disk") + ": a block device, which is never written directly");
    EXPECT_EQ(pages.Read("disk"), "a file system");
}

// The page is in place, but a new file that would not go is named, so the sysop can remove it.
TEST_P(BulletinOn, ANewFileThatCannotBeRemovedIsNamed) {
    Pages pages(GetParam());
    pages.Write("VANTLE.ANS", kOldPage);
    FaultPlan plan{{Failing(Call::CarryAccess, Outcome::Refused),
                    Failing(Call::RemovePending, Outcome::NotPermitted)}};
    if (std::optional<Call> absent = CallNotOffered(pages.Calls(), plan))
        GTEST_SKIP() << "this host has no " << NameOf(*absent) << " call to fail";
    Committed outcome = CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS"));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->location.rfind("remove " + pages.directory, 0), 0u)
        << outcome.failure->location;
    EXPECT_NE(outcome.failure->location.find(".vantle-"), std::string::npos);
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kNewPage);
}

// A failed run names a new file that would not go too, beside what stopped it.
TEST_P(BulletinOn, AFailedRunStillNamesANewFileThatCannotBeRemoved) {
    const Fault kRemovalRefused = Failing(Call::RemovePending, Outcome::NotPermitted);
    const struct {
        const char* what;
        std::vector<Fault> faults;
        const char* operation;
    } kCases[] = {
        {"the new page's write fails",
         {Failing(Call::Write, Outcome::IoError), kRemovalRefused},
         "write"},
        {"in place after the new file would not go, the sync fails",
         {Failing(Call::CarryAccess, Outcome::Refused),
          kRemovalRefused,
          Failing(Call::Sync, Outcome::IoError, 1)},
         "sync"},
        {"in place after a rename refused for good, the sync fails",
         {Failing(Call::PutInPlace, Outcome::CrossDevice),
          kRemovalRefused,
          Failing(Call::Sync, Outcome::IoError, 1, 1)},
         "sync"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Pages pages(GetParam());
        pages.Write("VANTLE.ANS", kOldPage);
        FaultPlan plan{c.faults};
        // A row that fails a call this host does not have would be another row's copy.
        if (CallNotOffered(pages.Calls(), plan)) continue;
        Committed outcome =
            CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS"));
        ASSERT_TRUE(outcome.failure);
        const std::string& location = outcome.failure->location;
        EXPECT_EQ(location.rfind(std::string(c.operation) + " " + pages.Name("VANTLE.ANS"), 0), 0u)
            << location;
        EXPECT_NE(location.find("; remove " + pages.directory), std::string::npos) << location;
        EXPECT_NE(location.find(".vantle-"), std::string::npos) << location;
        EXPECT_EQ(pages.Read("VANTLE.ANS"), kOldPage);
    }
}

TEST_P(BulletinOn, ShortWritesStillLeaveTheWholePage) {
    Pages pages(GetParam());
    std::string page(5000, 'p');
    FaultPlan plan;
    plan.shortWrites = true;
    EXPECT_FALSE(CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS"), {}, page)
                     .failure);
    EXPECT_EQ(pages.Read("VANTLE.ANS"), page);
    EXPECT_EQ(std::count(plan.calls.begin(), plan.calls.end(), Call::Write), 5000);
}

TEST_P(BulletinOn, ATakenNameIsTriedAgainUnderAnother) {
    Pages pages(GetParam());
    pages.Write("VANTLE.ANS", kOldPage);
    FaultPlan plan{{Failing(Call::CreateBeside, Outcome::NameTaken, 3)}};
    EXPECT_FALSE(CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS")).failure);
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kNewPage);
    EXPECT_EQ(std::count(plan.calls.begin(), plan.calls.end(), Call::CreateBeside), 4);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
}

// The page is in place, but a power cut could still lose its name: the run says so.
TEST_P(BulletinOn, ADirectoryThatCannotBeSyncedIsReported) {
    Pages pages(GetParam());
    pages.Write("VANTLE.ANS", kOldPage);
    FaultPlan plan{{Failing(Call::SyncDirectory, Outcome::IoError)}};
    if (std::optional<Call> absent = CallNotOffered(pages.Calls(), plan))
        GTEST_SKIP() << "this host has no " << NameOf(*absent) << " call to fail";
    Committed outcome = CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS"));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->number, ErrorNumber::WriteFault);
    EXPECT_EQ(outcome.failure->location.rfind("sync " + pages.Name("VANTLE.ANS") + ": ", 0), 0u);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
}

TEST_P(BulletinOn, ADirectoryWithNothingToSyncIsNoFailure) {
    Pages pages(GetParam());
    FaultPlan plan{{Failing(Call::SyncDirectory, Outcome::Unsupported)}};
    if (std::optional<Call> absent = CallNotOffered(pages.Calls(), plan))
        GTEST_SKIP() << "this host has no " << NameOf(*absent) << " call to fail";
    EXPECT_FALSE(CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS")).failure);
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kNewPage);
}

// Its other names would keep showing yesterday's page.
TEST_P(BulletinOn, ABulletinWithOtherNamesIsWrittenInPlace) {
    Pages pages(GetParam());
    pages.Write("VANTLE.ANS", kOldPage);
    pages.Link("VANTLE.ANS", "OTHER.ANS");
    FaultPlan plan;
    EXPECT_FALSE(CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS")).failure);
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kNewPage);
    EXPECT_EQ(pages.Read("OTHER.ANS"), kNewPage);
    EXPECT_EQ(IndexOf(plan, Call::CreateBeside), plan.calls.size());
}

TEST_P(BulletinOn, ANewBulletinFailingLeavesNoFileAtAll) {
    for (Fault fault : {Failing(Call::Sync, Outcome::IoError),
                        Failing(Call::PutInPlace, Outcome::CrossDevice)}) {
        Pages pages(GetParam());
        FaultPlan plan{{fault}};
        Committed outcome = CommitThrough(FailingHostCalls(pages.Calls(), plan), pages.Name("VANTLE.ANS"));
        EXPECT_TRUE(outcome.failure) << NameOf(fault.call);
        EXPECT_EQ(pages.Entries(), std::vector<std::string>{}) << NameOf(fault.call);
    }
}

TEST_P(BulletinOn, ADirectoryIsNoBulletin) {
    Pages pages(GetParam());
    pages.Directory("VANTLE.ANS");
    Committed outcome = CommitThrough(pages.Calls(), pages.Name("VANTLE.ANS"));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->number, ErrorNumber::AccessDenied);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
}

// Another name for a board file is the board file, and so is its own name in another case
// in its directory, since the board finds its files whatever their case.
TEST_P(BulletinOn, TheBoardsOwnFilesAreNeverWritten) {
    Pages pages(GetParam());
    pages.Write("Laston.Dat", "the board's callers");
    pages.Link("Laston.Dat", "linked");
    std::string board = pages.Name("Laston.Dat");
    for (const char* entry : {"Laston.Dat", "linked", "LASTON.DAT"}) {
        Committed outcome = CommitThrough(pages.Calls(), pages.Name(entry), {board});
        ASSERT_TRUE(outcome.failure) << entry;
        EXPECT_EQ(outcome.failure->number, ErrorNumber::AccessDenied);
        EXPECT_EQ(outcome.failure->location,
                  "create " + pages.Name(entry) + ": is the board's own " + board);
    }
    EXPECT_EQ(pages.Read("Laston.Dat"), "the board's callers");
    EXPECT_EQ(pages.Entries(), (std::vector<std::string>{"Laston.Dat", "linked"}));
}

}  // namespace
