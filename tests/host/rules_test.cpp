// Every rule above the host's table, on the fake host, with a column for who runs: an
// ordinary user, root (who may become any user) and an elevated administrator (who may
// open anything but become no one). Each row fails if its rule is switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "failing_host.h"
#include "fake_host.h"
#include "host/board_files.h"
#include "host/bulletin_file.h"
#include "host/rights.h"

namespace {

const std::string kOld = "yesterday's page\r\n";
const std::string kNew = "today's page\r\n";

enum class Who { User, Root, Elevated };

Runner RunnerFor(Who who) {
    switch (who) {
        case Who::Root:
            return FakeRoot();
        case Who::Elevated:
            return FakeElevated();
        case Who::User:
            break;
    }
    return FakeUser();
}

const char* NameOf(Who who) {
    return who == Who::Root ? "root" : who == Who::Elevated ? "elevated" : "user";
}

// What a run makes of a board the case sets up: nothing for a page in place (or a file
// read), or the report that stopped it.
using Attempt = std::function<std::optional<Failure>()>;

std::optional<Failure> Commit(const std::string& name) {
    std::optional<Failure> failure = CreateBulletins({name});
    if (!failure) failure = CommitBulletins({kNew});
    if (failure) AbandonBulletins();
    return failure;
}

std::optional<Failure> Read(const std::string& name) {
    Result<BoardFileBytes> read = ReadBoardFile(name, 100);
    if (read.ok()) return std::nullopt;
    return read.failure();
}

struct RightsCase {
    const char* what;
    std::function<void()> board;
    Attempt attempt;
    // The refusal each runner meets, in order user, root, elevated: empty where the run
    // goes ahead.
    const char* refusal[3];
    const char* victim;  // a file a refused run must leave as it was
};

const FakeMarks kOthers{kAnotherUser};
const FakeMarks kRoots{kRootUser};

const RightsCase kCases[] = {
    {"another user's link on the way to the bulletin",
     [] {
         FakeDirectory("/elsewhere", kOthers);
         FakeFile("/elsewhere/VANTLE.ANS", kOld, FileKind::Regular, kOthers);
         FakeSymbolicLink("/elsewhere", "/board/AFILES", kOthers);
     },
     [] { return Commit("AFILES/VANTLE.ANS"); },
     {"", "the link /board/AFILES is another user's, and a run as root follows only root's links",
      "another user can change /board/AFILES on the way to the bulletin's directory"},
     "/elsewhere/VANTLE.ANS"},
    {"another user's link on the way to a board file",
     [] {
         FakeFile("/elsewhere/Laston.Dat", "someone's secrets", FileKind::Regular, kOthers);
         FakeSymbolicLink("/elsewhere", "/board/DATA", kOthers);
     },
     [] { return Read("DATA/Laston.Dat"); },
     {"", "the link /board/DATA is another user's", "another user can change /board/DATA on"},
     nullptr},
    {"the bulletin's directory another user may change",
     [] { FakeDirectory("/board/AFILES", {std::nullopt, 100, false, false, true, true}); },
     [] {
         FakeFile("/board/AFILES/VANTLE.ANS", kOld);
         return Commit("AFILES/VANTLE.ANS");
     },
     {"", "/board/AFILES may be changed by other users than its owner",
      "another user can change the bulletin's directory; run it as the board's own user"},
     "/board/AFILES/VANTLE.ANS"},
    {"a way that two users hold",
     [] {
         FakeDirectory("/board/DATA", {1000});
         FakeDirectory("/board/DATA/OLD", {2000});
         FakeFile("/board/DATA/OLD/Laston.Dat", "callers", FileKind::Regular, {2000});
     },
     [] { return Read("DATA/OLD/Laston.Dat"); },
     {"", "/board/DATA/OLD is uid 2000's, and the board's way is uid 1000's: a run as root "
          "acts for one user",
      "another user can change /board/DATA on the way"},
     nullptr},
    {"a board file's directory another user owns",
     [] {
         FakeDirectory("/board/DATA", kOthers);
         FakeFile("/board/DATA/Laston.Dat", "callers", FileKind::Regular, kOthers);
     },
     [] { return Read("DATA/Laston.Dat"); },
     {"", "", "another user can change the directory of DATA/Laston.Dat"}, nullptr},
    {"a directory on the way another user may add to",
     [] {
         FakeDirectory("/board/AFILES", kRoots);
         FakeDirectory("/board/AFILES/NEW", {kRootUser, 100, false, false, true, false});
         FakeDirectory("/board/AFILES/NEW/PAGES");
     },
     [] { return Commit("AFILES/NEW/PAGES/VANTLE.ANS"); },
     {"", "", "another user can change /board/AFILES/NEW on the way to the bulletin's directory"},
     nullptr},
    {"a Status.Dat that others may write",
     [] {
         FakeFile("/board/Status.Dat", "C:\\ELSEWHERE\\", FileKind::Regular,
                  {kRootUser, 100, false, false, true, false});
     },
     [] { return Read("Status.Dat"); },
     {"", "this run is root, and other users than its owner may write it",
      "this run is an elevated administrator, and other users than its owner may write it"},
     nullptr},
    {"a Status.Dat whose other writers cannot be told",
     [] {
         FakeFile("/board/Status.Dat", "C:\\BBS\\", FileKind::Regular,
                  {kRootUser, 100, false, false, false, false, true});
     },
     [] { return Read("Status.Dat"); },
     {"",
      "this run is root, and who else may write it cannot be told; run the board as its own "
      "user",
      "this run is an elevated administrator, and who else may write it cannot be told"},
     nullptr},
    {"a board file's directory whose other writers cannot be told",
     [] {
         FakeDirectory("/board/DATA", {kRootUser, 100, false, false, false, false, true});
         FakeFile("/board/DATA/Laston.Dat", "callers", FileKind::Regular, kRoots);
     },
     [] { return Read("DATA/Laston.Dat"); },
     {"", "this run is root, and who else may change the directory of DATA/Laston.Dat cannot "
          "be told; run the board as its own user",
      "another user can change the directory of DATA/Laston.Dat"},
     nullptr},
    {"a board file's directory that others may add to, but not remove from",
     [] {
         FakeDirectory("/board/DATA", {kRootUser, 100, false, false, true, false});
         FakeFile("/board/DATA/Laston.Dat", "callers", FileKind::Regular, kRoots);
     },
     [] { return Read("DATA/Laston.Dat"); },
     {"", "this run is root, and another user can change the directory of DATA/Laston.Dat",
      "another user can change the directory of DATA/Laston.Dat"},
     nullptr},
    {"another user's file written in place by a run that may write any file",
     [] {
         FakeFile("/board/VANTLE.ANS", kOld, FileKind::Regular, kOthers);
         FakeLink("/board/VANTLE.ANS", "/board/COPY.ANS");  // so it is written in place
     },
     [] { return Commit("VANTLE.ANS"); },
     {"", "belongs to another user than its directory's owner", ""},
     "/board/COPY.ANS"},
};

class Rights : public testing::TestWithParam<std::tuple<Who, RightsCase>> {
protected:
    // A board of the system's own, so that only the way to each file decides.
    void SetUp() override {
        ResetFakeDisk();
        UseHostCalls(&FakeHostCalls());
        FakeDirectory("/board", kRoots);
    }
    void TearDown() override { UseHostCalls(nullptr); }
};

TEST_P(Rights, EachRunnerMeetsTheRulesForIt) {
    const auto& [who, c] = GetParam();
    c.board();
    FakeRunAs(RunnerFor(who));
    std::optional<Failure> failure = c.attempt();
    std::string refusal = c.refusal[static_cast<int>(who)];
    if (refusal.empty()) {
        EXPECT_FALSE(failure) << failure->location;
        return;
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number, ErrorNumber::AccessDenied) << failure->location;
    EXPECT_NE(failure->location.find(refusal), std::string::npos) << failure->location;
    if (c.victim != nullptr) {
        EXPECT_EQ(FakeBytes(c.victim), kOld);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, Rights,
                         testing::Combine(testing::Values(Who::User, Who::Root, Who::Elevated),
                                          testing::ValuesIn(kCases)),
                         [](const testing::TestParamInfo<std::tuple<Who, RightsCase>>& info) {
                             std::string name = std::string(NameOf(std::get<0>(info.param))) +
                                                "_" + std::get<1>(info.param).what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A directory not there yet, where another user may make it first: a run with every right
// that cannot become the board's owner does not go that way, not even to say it is missing.
TEST(MissingOnTheWay, IsRefusedWhereAnotherUserMayMakeIt) {
    for (Who who : {Who::User, Who::Elevated}) {
        ResetFakeDisk();
        UseHostCalls(&FakeHostCalls());
        FakeDirectory("/board", kRoots);
        FakeDirectory("/", {kRootUser, 0, false, false, true, false});
        FakeRunAs(RunnerFor(who));
        std::optional<Failure> failure = Commit("/pages/VANTLE.ANS");
        UseHostCalls(nullptr);
        ASSERT_TRUE(failure) << NameOf(who);
        if (who == Who::User) {
            EXPECT_EQ(failure->number, ErrorNumber::PathNotFound);
            continue;
        }
        EXPECT_EQ(failure->number, ErrorNumber::AccessDenied);
        EXPECT_NE(failure->location.find("another user can change / on the way to the bulletin's "
                                         "directory"),
                  std::string::npos)
            << failure->location;
    }
}

// Whom a run acts for, and when it may not go on at all.
class BoardOwner : public testing::Test {
protected:
    void SetUp() override {
        ResetFakeDisk();
        UseHostCalls(&FakeHostCalls());
        FakeKnownUser({1000, 100, {100, 20}});
    }
    void TearDown() override { UseHostCalls(nullptr); }
};

TEST_F(BoardOwner, RootBecomesTheOwnerOfTheMainDirectoryWithItsGroups) {
    FakeRunAs(FakeRoot());
    EXPECT_FALSE(ActAsBoardOwner());
    ASSERT_TRUE(FakeBecame());
    EXPECT_EQ(FakeBecame()->user, 1000u);
    EXPECT_EQ(FakeBecame()->groups, (std::vector<std::uint32_t>{100, 20}));
}

TEST_F(BoardOwner, InADirectoryOfRootsRootBecomesTheOwnerOfWhatStatusDatLeadsTo) {
    FakeDirectory("/board", kRoots);
    FakeFile("/home/sysop/Status.Dat", "", FileKind::Regular, {1000});
    FakeSymbolicLink("/home/sysop/Status.Dat", "/board/Status.Dat", kRoots);
    FakeRunAs(FakeRoot());
    EXPECT_FALSE(ActAsBoardOwner());
    ASSERT_TRUE(FakeBecame());
    EXPECT_EQ(FakeBecame()->user, 1000u);
}

TEST_F(BoardOwner, RootStaysRootInABoardOfRootsOwn) {
    FakeDirectory("/board", kRoots);
    FakeFile("/board/Status.Dat", "", FileKind::Regular, kRoots);
    FakeRunAs(FakeRoot());
    EXPECT_FALSE(ActAsBoardOwner());
    EXPECT_FALSE(FakeBecame());
}

// Before it opens a file in a user's directory, or one a link leads to, a run as root takes
// that user's identity, so that it reads and writes only what the user could.
TEST_F(BoardOwner, RootActsForTheUserWhoseWayItIs) {
    const struct {
        const char* what;
        std::function<void()> board;
        const char* name;
    } kCases[] = {
        {"a data directory of the user's",
         [] { FakeFile("/board/DATA/Laston.Dat", "callers", FileKind::Regular, {1000}); },
         "DATA/Laston.Dat"},
        {"a link of root's to the user's file",
         [] {
             // In a directory of root's, so that only the file's owner says whose it is.
             FakeDirectory("/home", kRoots);
             FakeDirectory("/home/sysop", kRoots);
             FakeFile("/home/sysop/Status.Dat", "status", FileKind::Regular, {1000});
             FakeSymbolicLink("/home/sysop/Status.Dat", "/board/Status.Dat", kRoots);
         },
         "Status.Dat"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ResetFakeDisk();
        FakeKnownUser({1000, 100, {100, 20}});
        FakeDirectory("/board", kRoots);
        FakeDirectory("/board/DATA", {1000});
        c.board();
        FakeRunAs(FakeRoot());
        EXPECT_FALSE(Read(c.name));
        ASSERT_TRUE(FakeBecame());
        EXPECT_EQ(FakeBecame()->user, 1000u);
    }
}

// Root's group is never the run's, whether the user database lists the user in it or it is
// the user's own.
TEST_F(BoardOwner, RootsGroupIsNeverLent) {
    FakeKnownUser({1000, 100, {100, 0, 20}});
    FakeRunAs(FakeRoot());
    EXPECT_FALSE(ActAsBoardOwner());
    ASSERT_TRUE(FakeBecame());
    EXPECT_EQ(FakeBecame()->groups, (std::vector<std::uint32_t>{100, 20}));

    ResetFakeDisk();
    FakeKnownUser({1000, 0, {0}});
    FakeRunAs(FakeRoot());
    std::optional<Failure> failure = ActAsBoardOwner();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->location,
              "act as the board's owner uid 1000: its own group is root's, which a run as root "
              "never lends");
    EXPECT_FALSE(FakeBecame());
}

TEST_F(BoardOwner, RefusalsBeforeAnyFileIsOpened) {
    const struct {
        const char* what;
        Who who;
        FakeMarks board;
        const char* location;
    } kCases[] = {
        {"a directory of root's that others may write", Who::Root,
         {kRootUser, 0, false, false, true, false},
         "act as the board's owner: the board's directory is root's, but others may write it, "
         "so a run as root does not read it"},
        {"an owner the database does not know, with root's group", Who::Root, {4321, 0},
         "act as the board's owner uid 4321: unknown to the user database, with root's group"},
        {"a user's board that another user may change", Who::Root,
         {1000, 100, false, false, true, true},
         "act as the board's owner uid 1000: other users than the owner may change the board's "
         "directory, so a run as root does not act for anyone there; run the board as its own "
         "user"},
        {"a user's board that others may add to, but not remove from", Who::Root,
         {1000, 100, false, false, true, false},
         "act as the board's owner uid 1000: other users than the owner may change the board's "
         "directory, so a run as root does not act for anyone there; run the board as its own "
         "user"},
        {"an elevated run where another user owns the board", Who::Elevated, {kAnotherUser},
         "act as the board's owner: this run is an elevated administrator, and another user "
         "can change the board's directory; run it as the board's own user"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ResetFakeDisk();
        FakeDirectory("/board", c.board);
        FakeRunAs(RunnerFor(c.who));
        std::optional<Failure> failure = ActAsBoardOwner();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->number, ErrorNumber::AccessDenied);
        EXPECT_EQ(failure->location, c.location);
        EXPECT_FALSE(FakeBecame());
    }
}

TEST_F(BoardOwner, AnOrdinaryRunActsForNobody) {
    FakeDirectory("/board", kOthers);
    EXPECT_FALSE(ActAsBoardOwner());
    EXPECT_FALSE(FakeBecame());
}

// The rules that hold whoever runs, each with the marks or facts of a host that has them.
class Rules : public testing::Test {
protected:
    void SetUp() override { Use(FakeSystem::Posix); }
    void TearDown() override { UseHostCalls(nullptr); }
    void Use(FakeSystem system) {
        ResetFakeDisk(system);
        UseHostCalls(&FakeHostCalls());
    }
};

std::string LocationOf(const std::optional<Failure>& failure) {
    return failure ? failure->location : "(written)";
}

// Nor is a board file, whatever its data path: nothing of it is opened.
TEST_F(Rules, ABoardFileNamedLikeADeviceIsNeverOpened) {
    for (const char* name :
         {"COM1.Laston.Dat", "DATA/aux", "\\\\.\\PhysicalDrive0\\Laston.Dat"}) {
        SCOPED_TRACE(name);
        Use(FakeSystem::Dos);
        FakeFile(std::string("/board/") + name, "callers");
        EXPECT_EQ(LocationOf(Read(name)), "open " + std::string(name) + ": names a device");
        EXPECT_EQ(FakeOpenFiles(), 0u);
        Use(FakeSystem::Posix);
        FakeFile(std::string("/board/") + name, "callers");
        EXPECT_FALSE(Read(name)) << LocationOf(Read(name));
    }
}

// A new file a killed run left goes with the next run of the same user; another user's
// stays for that user's own next run, even where this run could remove it.
TEST_F(Rules, OnlyTheRunUsersLeftoversAreSwept) {
    for (Who who : {Who::User, Who::Root}) {
        SCOPED_TRACE(NameOf(who));
        Use(FakeSystem::Posix);
        Runner runner = RunnerFor(who);
        FakeRunAs(runner);
        FakeDirectory("/board", {runner.user});
        FakeFile("/board/VANTLE.ANS", kOld, FileKind::Regular, {runner.user});
        FakeFile("/board/.vantle-Ab3xY9", "the run user's", FileKind::Regular, {runner.user});
        FakeFile("/board/.vantle-Wr1t3s", "another user's", FileKind::Regular, {2000});
        EXPECT_FALSE(Commit("VANTLE.ANS"));
        EXPECT_EQ(FakeEntries("/board"),
                  (std::vector<std::string>{".vantle-Wr1t3s", "VANTLE.ANS"}));
    }
}

// Where others may put files, a run that may remove any file sweeps nothing: a leftover it
// looked at could be swapped for another user's before it is removed. Where only the
// directory's owner may, it sweeps as any run does.
TEST_F(Rules, ARunThatMayRemoveAnyFileSweepsNothingWhereOthersMayPutFiles) {
    for (bool othersMayAdd : {true, false}) {
        SCOPED_TRACE(othersMayAdd ? "others may add" : "only the owner may add");
        Use(FakeSystem::Posix);
        FakeRunAs(FakeRoot());
        FakeDirectory("/board", {kRootUser, 0, false, false, othersMayAdd, false});
        FakeFile("/board/VANTLE.ANS", kOld, FileKind::Regular, kRoots);
        FakeFile("/board/.vantle-Ab3xY9", "a killed run's", FileKind::Regular, kRoots);
        EXPECT_FALSE(Commit("VANTLE.ANS"));
        std::vector<std::string> expected = {"VANTLE.ANS"};
        if (othersMayAdd) expected.insert(expected.begin(), ".vantle-Ab3xY9");
        EXPECT_EQ(FakeEntries("/board"), expected);
    }
}

TEST_F(Rules, NamesAHostKeepsForDevicesAndStreamsAreNeverABulletin) {
    const struct {
        const char* name;
        const char* refusal;  // on a host that keeps DOS's names; null: written as a file
    } kCases[] = {
        {"COM1.ANS", "names a device"},
        {"AFILES/nul.txt", "names a device"},
        {"LPT0", "names a device"},
        {"VANTLE.ANS:x", "names a stream inside a file, which a board cannot show"},
        {"Status.Dat::$DATA", "names a stream inside a file, which a board cannot show"},
        {"\\\\.\\PhysicalDrive0", "names a device"},
        {"\\\\?\\GLOBALROOT\\Device\\Null", "names a device"},
        {"COM10.ANS", nullptr},
        {"VANTLE.ANS", nullptr},
        {"NUL", nullptr},  // where a page is thrown away, as a sysop trying the program expects
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Use(FakeSystem::Dos);
        FakeDirectory("/board/AFILES");
        std::optional<Failure> failure = Commit(c.name);
        if (c.refusal == nullptr) {
            EXPECT_FALSE(failure) << LocationOf(failure);
        } else {
            EXPECT_EQ(LocationOf(failure), "create " + std::string(c.name) + ": " + c.refusal);
            EXPECT_EQ(FakeEntries("/board/AFILES"), std::vector<std::string>{});
        }
        // A POSIX host has no such names: each is a file like any other.
        Use(FakeSystem::Posix);
        FakeDirectory("/board/AFILES");
        EXPECT_FALSE(Commit(c.name)) << c.name;
    }
}

TEST_F(Rules, ABulletinMarkedReadOnlyIsLeftAsItIs) {
    FakeFile("/board/VANTLE.ANS", kOld, FileKind::Regular, {std::nullopt, 100, true});
    EXPECT_EQ(LocationOf(Commit("VANTLE.ANS")),
              "create VANTLE.ANS: Is read-only (its read-only attribute is set)");
    EXPECT_EQ(FakeBytes("/board/VANTLE.ANS"), kOld);
}

// Nothing in an append-only directory can be renamed or removed again: no new file is made
// there, and the page goes into the old bulletin.
TEST_F(Rules, AnAppendOnlyDirectoryGetsThePageInPlace) {
    FakeDirectory("/board/AFILES", {std::nullopt, 100, false, true});
    FakeFile("/board/AFILES/VANTLE.ANS", kOld);
    EXPECT_FALSE(Commit("AFILES/VANTLE.ANS"));
    EXPECT_EQ(FakeBytes("/board/AFILES/VANTLE.ANS"), kNew);
    EXPECT_EQ(FakeEntries("/board/AFILES"), std::vector<std::string>{"VANTLE.ANS"});
    // A page that could only be a new file is refused.
    EXPECT_NE(LocationOf(Commit("AFILES/BULLET.ASC")).find("create AFILES/BULLET.ASC: "),
              std::string::npos);
}

TEST_F(Rules, APagePastTheSizeLimitIsNeverBegunInPlace) {
    FakeFile("/board/VANTLE.ANS", kOld);
    FakeLink("/board/VANTLE.ANS", "/board/COPY.ANS");
    FakeSizeLimit(kNew.size() - 1);
    std::optional<Failure> failure = Commit("VANTLE.ANS");
    EXPECT_EQ(LocationOf(failure), "write VANTLE.ANS: File too large");
    EXPECT_EQ(failure->number, ErrorNumber::DiskFull);
    EXPECT_EQ(FakeBytes("/board/VANTLE.ANS"), kOld);
}

// A pipe whose reader takes nothing never holds the run: it waits ten seconds from the last
// byte taken, and then ends and says so.
TEST_F(Rules, AStreamThatTakesNothingEndsTheRunAfterTenSeconds) {
    FakeFile("/board/pipe", "", FileKind::Stream);
    FakeStreamFull(true);
    FaultPlan plan;
    UseHostCalls(&FailingHostCalls(FakeHostCalls(), plan));
    std::optional<Failure> failure = Commit("pipe");
    UseHostCalls(&FakeHostCalls());
    EXPECT_EQ(LocationOf(failure),
              "write pipe: took nothing for 10 seconds, so the rest of the page is not written");
    EXPECT_EQ(failure->number, ErrorNumber::GeneralFailure);
    EXPECT_EQ(plan.roomWaited, 10000u);
    FakeStreamFull(false);
    EXPECT_FALSE(Commit("pipe"));
    EXPECT_EQ(FakeBytes("/board/pipe"), kNew);
}

// A reader that takes part of the page and stops holds the run no longer than one that
// takes nothing; a slow one that takes a little every few seconds gets the whole page.
TEST_F(Rules, AStreamThatStopsTakingEndsTheRunTenSecondsAfterItsLastByte) {
    FakeFile("/board/pipe", "", FileKind::Stream);
    FakeStreamTakes(5);
    FaultPlan plan;
    UseHostCalls(&FailingHostCalls(FakeHostCalls(), plan));
    std::optional<Failure> failure = Commit("pipe");
    UseHostCalls(&FakeHostCalls());
    EXPECT_EQ(LocationOf(failure),
              "write pipe: took nothing for 10 seconds, so the rest of the page is not written");
    EXPECT_EQ(plan.roomWaited, 10000u);
    EXPECT_EQ(FakeBytes("/board/pipe"), kNew.substr(0, 5));

    FakeFile("/board/slow", "", FileKind::Stream);
    FakeStreamTakes(2, 6000);
    FaultPlan slow;
    UseHostCalls(&FailingHostCalls(FakeHostCalls(), slow));
    EXPECT_FALSE(Commit("slow"));
    UseHostCalls(&FakeHostCalls());
    FakeStreamTakes(std::nullopt);
    EXPECT_EQ(FakeBytes("/board/slow"), kNew);
    EXPECT_GT(slow.roomWaited, 10000u);
}

// New files that runs ended by force left are removed by the next run; one that a run
// still holds, and anything that only looks like one, stay.
TEST_F(Rules, NewFilesNoRunHoldsAreSweptAway) {
    FakeFile("/board/VANTLE.ANS", kOld);
    FakeFile("/board/.vantle-Ab3xY9", "half a page");
    FakeFile("/board/.vantle-Wr1t3s", "half a page");
    FakeHeld("/board/.vantle-Wr1t3s");
    FakeDirectory("/board/.vantle-D1rect");
    FakeFile("/board/.vantle-abc", "");
    FakeFile("/board/.vantle-abcdefg", "");
    EXPECT_FALSE(Commit("VANTLE.ANS"));
    EXPECT_EQ(FakeEntries("/board"),
              (std::vector<std::string>{".vantle-D1rect", ".vantle-Wr1t3s", ".vantle-abc",
                                        ".vantle-abcdefg", "VANTLE.ANS"}));
}

// A directory that cannot be opened to be synced has its whole file system synced instead;
// a page that cannot be made safe either way is in place, and the run says so.
TEST_F(Rules, TheRenameIsMadeLastingEvenWhereTheDirectoryCannotBeRead) {
    const struct {
        Outcome directory, fileSystem;
        bool fails;
    } kCases[] = {
        {Outcome::Done, Outcome::IoError, false},
        {Outcome::Refused, Outcome::Done, false},
        {Outcome::Unsupported, Outcome::IoError, false},
        {Outcome::Refused, Outcome::IoError, true},
        {Outcome::IoError, Outcome::Done, true},
    };
    for (const auto& c : kCases) {
        ResetFakeDisk();
        FakeFile("/board/VANTLE.ANS", kOld);
        FakeSyncs(c.directory, c.fileSystem);
        std::optional<Failure> failure = Commit("VANTLE.ANS");
        EXPECT_EQ(static_cast<bool>(failure), c.fails) << LocationOf(failure);
        if (failure) {
            EXPECT_NE(failure->location.find("; the page is written but not yet safe on disk"),
                      std::string::npos);
        }
        EXPECT_EQ(FakeBytes("/board/VANTLE.ANS"), kNew);
    }
}

}  // namespace
