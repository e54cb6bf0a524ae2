// What only Windows does to a bulletin: real readers that hold the old one open,
// ReplaceFileW's own ways of failing, a read-only file and a device. The run ends with the right failure,
// or the page is in place whole, and nothing half made is ever left beside it.
#include <gtest/gtest.h>
#include <windows.h>

#include "board_fixture.h"
#include "bulletin_cases.h"
#include "host/windows/errors.h"
#include "host/windows/replace_calls.h"
#include "host/windows/wide_text.h"

namespace {

const std::vector<std::string> kJustTheBulletin = {"VANTLE.ANS"};

int Count(const FaultPlan& plan, Call call) {
    return static_cast<int>(std::count(plan.calls.begin(), plan.calls.end(), call));
}

// ReplaceFileW as some versions of it fail: the old bulletin gone, the new file still
// beside it.
ReplaceCalls systemReplace;
DWORD replaceError = 0;
int replaces = 0;
int moves = 0;

int movesRefused = 0;  // moves that fail, as while a scanner holds the new file

// ERROR_UNABLE_TO_MOVE_REPLACEMENT: the old bulletin is gone; ..._2: it is kept under a
// scratch name beside it.
BOOL ReplaceAfterTakingTheOldAway(const wchar_t* replaced, const wchar_t*) {
    ++replaces;
    std::wstring scratch = replaced;
    scratch.replace(scratch.find_last_of(L'\\') + 1, std::wstring::npos, L"rf1a2b.tmp");
    if (replaceError == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        MoveFileW(replaced, scratch.c_str());
    else
        DeleteFileW(replaced);
    SetLastError(replaceError);
    return FALSE;
}

BOOL CountedMove(const wchar_t* from, const wchar_t* to) {
    ++moves;
    if (movesRefused > 0) {
        --movesRefused;
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    return systemReplace.move(from, to);
}

struct ReplaceCase {
    DWORD error;
    int movesRefused;
};

TEST(ReplaceFile, ReplacingThatLosesTheOldBulletinStillPutsThePageInPlace) {
    systemReplace = WindowsReplaceCalls();
    for (auto [error, refused] : {ReplaceCase{ERROR_UNABLE_TO_MOVE_REPLACEMENT, 0},
                                  ReplaceCase{ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, 0},
                                  // the move after it refused once: tried again, as a move
                                  ReplaceCase{ERROR_UNABLE_TO_MOVE_REPLACEMENT, 1}}) {
        Pages pages(Disk::Host);
        pages.Write("VANTLE.ANS", kOldPage);
        replaceError = error;
        replaces = moves = 0;
        movesRefused = refused;
        WindowsReplaceCalls() = {ReplaceAfterTakingTheOldAway, CountedMove};
        std::optional<Failure> failure = CommitThrough(NativeHostCalls(), pages.Name("VANTLE.ANS")).failure;
        WindowsReplaceCalls() = systemReplace;
        EXPECT_FALSE(failure) << error << " " << failure->location;
        EXPECT_EQ(pages.Read("VANTLE.ANS"), kNewPage) << error;
        EXPECT_EQ(pages.Entries(), kJustTheBulletin) << error;  // no scratch copy of the old
        EXPECT_EQ(replaces, 1) << error;
        EXPECT_EQ(moves, 1 + refused) << error;
    }
}

BOOL ReplaceNever(const wchar_t*, const wchar_t*) {
    ++replaces;
    return FALSE;
}

// Another program may remove the old bulletin while the page is made: the page then goes
// in as a new bulletin, never lost with it.
TEST(ReplaceFile, AnOldBulletinRemovedMeanwhileLeavesThePageAsANewOne) {
    systemReplace = WindowsReplaceCalls();
    Pages pages(Disk::Host);
    pages.Write("VANTLE.ANS", kOldPage);
    replaces = moves = movesRefused = 0;
    WindowsReplaceCalls() = {ReplaceNever, CountedMove};
    FaultPlan plan;
    plan.interruptAt = Call::PutInPlace;
    static std::string bulletin;
    bulletin = pages.Name("VANTLE.ANS");
    plan.interrupt = [] { DeleteFileW(Widen(bulletin).c_str()); };
    std::optional<Failure> failure =
        CommitThrough(FailingHostCalls(NativeHostCalls(), plan), bulletin).failure;
    WindowsReplaceCalls() = systemReplace;
    EXPECT_FALSE(failure) << failure->location;
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kNewPage);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
    EXPECT_EQ(replaces, 0);
    EXPECT_EQ(moves, 1);
}

// While the run waits to try the replacement again, its new file keeps the marks that
// tell a later run it is a killed run's own.
TEST(ReplaceFile, ANewFileWaitingToGoInStaysMarkedAsTheRunsOwn) {
    systemReplace = WindowsReplaceCalls();
    Pages pages(Disk::Host);
    pages.Write("VANTLE.ANS", kOldPage);
    Located place = NativeHostCalls().locate(pages.Name("VANTLE.ANS"));
    ASSERT_TRUE(place.status.ok());
    HostFile file = kNoFile;
    ASSERT_TRUE(NativeHostCalls()
                    .createBeside(place.place, ".vantle-AbC123", NewFileAccess::Private, file)
                    .ok());
    NativeHostCalls().close(file);
    WindowsReplaceCalls() = {[](const wchar_t*, const wchar_t*) -> BOOL {
                                 SetLastError(ERROR_SHARING_VIOLATION);
                                 return FALSE;
                             },
                             systemReplace.move};
    Status status = NativeHostCalls().putInPlace(place.place, ".vantle-AbC123");
    WindowsReplaceCalls() = systemReplace;
    EXPECT_TRUE(status.is(Outcome::InUse));
    EXPECT_EQ(status.code, static_cast<HostError>(ERROR_SHARING_VIOLATION));
    DWORD attributes = GetFileAttributesW(Widen(pages.Name(".vantle-AbC123")).c_str());
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN) << attributes;
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kOldPage);
    DeleteFileW(Widen(pages.Name(".vantle-AbC123")).c_str());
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
    Pages pages(Disk::Host);
    pages.Write("VANTLE.ANS", kOldPage);
    Reader reader(pages.Name("VANTLE.ANS"), FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(reader.handle, INVALID_HANDLE_VALUE);
    FaultPlan plan;
    EXPECT_FALSE(CommitThrough(FailingHostCalls(NativeHostCalls(), plan), pages.Name("VANTLE.ANS")).failure);
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kNewPage);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
}

TEST(RealReaders, OneSharingOnlyReadingStopsTheRunAndKeepsTheOldBulletin) {
    Pages pages(Disk::Host);
    pages.Write("VANTLE.ANS", kOldPage);
    Reader reader(pages.Name("VANTLE.ANS"), FILE_SHARE_READ);
    ASSERT_NE(reader.handle, INVALID_HANDLE_VALUE);
    FaultPlan plan;
    std::optional<Failure> failure =
        CommitThrough(FailingHostCalls(NativeHostCalls(), plan), pages.Name("VANTLE.ANS")).failure;
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number, ErrorNumber::AccessDenied);
    EXPECT_EQ(failure->location,
              "replace " + pages.Name("VANTLE.ANS") + ": " + SystemMessage(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kOldPage);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
}

TEST(RealReaders, OneSharingDeletionIsNoHindrance) {
    Pages pages(Disk::Host);
    pages.Write("VANTLE.ANS", kOldPage);
    Reader reader(pages.Name("VANTLE.ANS"), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_NE(reader.handle, INVALID_HANDLE_VALUE);
    FaultPlan plan;
    EXPECT_FALSE(CommitThrough(FailingHostCalls(NativeHostCalls(), plan), pages.Name("VANTLE.ANS")).failure);
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kNewPage);
    EXPECT_EQ(plan.pauses, std::vector<unsigned>{});
}

TEST(Refusals, AReadOnlyBulletinIsLeftUntouched) {
    Pages pages(Disk::Host);
    pages.Write("VANTLE.ANS", kOldPage);
    ASSERT_TRUE(SetFileAttributesW(Widen(pages.Name("VANTLE.ANS")).c_str(), FILE_ATTRIBUTE_READONLY));
    std::optional<Failure> failure = CommitThrough(NativeHostCalls(), pages.Name("VANTLE.ANS")).failure;
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number, ErrorNumber::AccessDenied);
    EXPECT_EQ(failure->location, "create " + pages.Name("VANTLE.ANS") +
                                     ": Is read-only (its read-only attribute is set)");
    EXPECT_EQ(pages.Read("VANTLE.ANS"), kOldPage);
    EXPECT_EQ(pages.Entries(), kJustTheBulletin);
    SetFileAttributesW(Widen(pages.Name("VANTLE.ANS")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Another name for a board file is the board file: a different case, a longer path.
TEST(Refusals, TheBoardsOwnFilesAreNeverReplacedUnderAnyOfTheirNames) {
    Pages pages(Disk::Host);
    pages.Write("Status.Dat", "the board's status");
    pages.Directory("DATA");
    std::string status = pages.Name("Status.Dat");
    for (std::string name : {pages.Name("STATUS.DAT"), pages.Name("DATA\\..\\Status.Dat")}) {
        std::optional<Failure> failure = CommitThrough(NativeHostCalls(), name, {status}).failure;
        ASSERT_TRUE(failure) << name;
        EXPECT_EQ(failure->location, "create " + name + ": is the board's own " + status);
    }
    EXPECT_EQ(pages.Read("Status.Dat"), "the board's status");
}

TEST(Devices, NulIsWrittenDirectly) {
    FaultPlan plan;
    EXPECT_FALSE(CommitThrough(FailingHostCalls(NativeHostCalls(), plan), "NUL").failure);
    EXPECT_EQ(Count(plan, Call::OpenStream), 1);
    EXPECT_EQ(Count(plan, Call::PutInPlace), 0);
}

}  // namespace
