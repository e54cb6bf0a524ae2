// Several pages from one run, on the fake host: every page that replaces its bulletin is
// complete beside it before the first goes in, so a failure up to then leaves every old
// page; one after says which bulletins have today's page; an interrupt finds all old pages
// or all new ones; and one bulletin named twice is refused before anything is made.
#include <gtest/gtest.h>

#include <algorithm>

#include "failing_host.h"
#include "fake_host.h"
#include "host/bulletin_file.h"

namespace {

const std::vector<std::string> kNames = {"AFILES/VANTLE.ANS", "AFILES/VANTLE.ASC",
                                         "TEXT/BULLET.TXT"};
const std::vector<std::string> kPages = {"page one\r\n", "page two\r\n", "page three\r\n"};
const std::string kOld = "yesterday's page\r\n";

struct Made {
    std::optional<Failure> failure;
    bool interrupted = false;
};

Made CommitThrough(const HostCalls& calls, const std::vector<std::string>& names = kNames,
                   const std::vector<std::string>& pages = kPages) {
    Made run;
    UseHostCalls(&calls);
    try {
        run.failure = CreateBulletins(names);
        if (!run.failure) run.failure = CommitBulletins(pages);
        if (run.failure) AbandonBulletins();
    } catch (const FakeInterrupt&) {
        run.interrupted = true;
    }
    UseHostCalls(nullptr);
    return run;
}

// Three bulletins with yesterday's page, the first two in one directory, and one more name
// for the third, so that its page goes into the old file.
void ThreeOldBulletins() {
    ResetFakeDisk();
    for (const std::string& name : kNames) FakeFile("/board/" + name, kOld);
    FakeLink("/board/TEXT/BULLET.TXT", "/board/TEXT/COPY.TXT");
}

// Which page each bulletin holds: its number, or 0 for yesterday's.
std::vector<int> PagesHeld() {
    std::vector<int> held;
    for (const std::string& name : kNames) {
        std::string bytes = FakeBytes("/board/" + name);
        auto found = std::find(kPages.begin(), kPages.end(), bytes);
        held.push_back(found == kPages.end() ? (bytes == kOld ? 0 : -1)
                                             : static_cast<int>(found - kPages.begin()) + 1);
    }
    return held;
}

bool NothingLeftBeside() {
    for (const char* directory : {"/board/AFILES", "/board/TEXT"})
        for (const std::string& entry : FakeEntries(directory))
            if (entry.rfind(".vantle-", 0) == 0) return false;
    return true;
}

TEST(SeveralPages, EachBulletinGetsItsOwnPage) {
    ThreeOldBulletins();
    FaultPlan plan;
    EXPECT_FALSE(CommitThrough(FailingHostCalls(FakeHostCalls(), plan)).failure);
    EXPECT_EQ(PagesHeld(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(FakeBytes("/board/TEXT/COPY.TXT"), kPages[2]);
    EXPECT_TRUE(NothingLeftBeside());
    // Every replaced page is on the disk before the first goes in; the page written in its
    // old file comes after them.
    auto first = [&](Call call) {
        return std::find(plan.calls.begin(), plan.calls.end(), call) - plan.calls.begin();
    };
    auto last = [&](Call call) {
        return plan.calls.rend() - std::find(plan.calls.rbegin(), plan.calls.rend(), call) - 1;
    };
    EXPECT_LT(last(Call::Write), first(Call::PutInPlace));
    EXPECT_LT(last(Call::PutInPlace), first(Call::WriteAt));
}

// A failure at any step before the first page goes in leaves every old page and nothing
// beside it; one after says which bulletins have today's page.
TEST(SeveralPages, AFailureSaysWhichBulletinsHaveTodaysPage) {
    const struct {
        const char* what;
        Fault fault;
        const char* where;  // how the report begins
        std::vector<int> held;
        const char* ending;  // how the report ends; null: with no word of pages in place
    } kCases[] = {
        {"the first new page's write",
         Failing(Call::Write, Outcome::IoError),
         "write AFILES/VANTLE.ANS",
         {0, 0, 0},
         nullptr},
        {"the second new page's write",
         Failing(Call::Write, Outcome::IoError, 1, 1),
         "write AFILES/VANTLE.ASC",
         {0, 0, 0},
         nullptr},
        {"the second new page's sync",
         Failing(Call::Sync, Outcome::IoError, 1, 1),
         "sync AFILES/VANTLE.ASC",
         {0, 0, 0},
         nullptr},
        // The first two closes let go of the old bulletins; the fourth is the second new page's.
        {"the second new page's close",
         Failing(Call::Close, Outcome::IoError, 1, 3),
         "close AFILES/VANTLE.ASC",
         {0, 0, 0},
         nullptr},
        // The first two open the old bulletins to carry who may read them to the new pages.
        {"making the third page's old file ready",
         Failing(Call::OpenExisting, Outcome::Refused, 1, 2),
         "create TEXT/BULLET.TXT",
         {0, 0, 0},
         nullptr},
        {"putting the second page in place",
         Failing(Call::PutInPlace, Outcome::IoError, 1, 1),
         "replace AFILES/VANTLE.ASC",
         {1, 0, 0},
         "; today's page is in AFILES/VANTLE.ANS, yesterday's is still in AFILES/VANTLE.ASC, "
         "TEXT/BULLET.TXT"},
        {"writing the third page into its old file",
         Failing(Call::Reserve, Outcome::NoRoom),
         "write TEXT/BULLET.TXT",
         {1, 2, 0},
         "; today's page is in AFILES/VANTLE.ANS, AFILES/VANTLE.ASC, yesterday's is still in "
         "TEXT/BULLET.TXT"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ThreeOldBulletins();
        FaultPlan plan{{c.fault}};
        Made run = CommitThrough(FailingHostCalls(FakeHostCalls(), plan));
        ASSERT_TRUE(run.failure);
        EXPECT_EQ(run.failure->location.rfind(c.where, 0), 0u) << run.failure->location;
        EXPECT_EQ(PagesHeld(), c.held);
        EXPECT_TRUE(NothingLeftBeside());
        const std::string& location = run.failure->location;
        if (c.ending == nullptr) {
            EXPECT_EQ(location.find("today's page"), std::string::npos) << location;
        } else {
            std::string ending = c.ending;
            ASSERT_GE(location.size(), ending.size()) << location;
            EXPECT_EQ(location.substr(location.size() - ending.size()), ending) << location;
        }
    }
}

// An interrupt finds every page old or every page new: none can come while the new pages
// go in, and whatever was made beside the bulletins goes with it.
TEST(SeveralPages, AnInterruptLeavesAllOldPagesOrAllNewOnes) {
    const struct {
        Call call;
        int after;  // how many of these calls come first
        std::vector<int> held;
    } kCases[] = {
        {Call::CreateBeside, 1, {0, 0, 0}},  {Call::Write, 1, {0, 0, 0}},
        {Call::Sync, 1, {0, 0, 0}},          {Call::PutInPlace, 0, {1, 2, 3}},
        {Call::PutInPlace, 1, {1, 2, 3}},    {Call::WriteAt, 0, {1, 2, 3}},
        {Call::SyncDirectory, 0, {1, 2, 3}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(NameOf(c.call)) + " " + std::to_string(c.after));
        ThreeOldBulletins();
        FaultPlan plan;
        plan.interruptAt = c.call;
        plan.interrupt = InterruptFake;
        plan.interruptAfter = c.after;
        Made run = CommitThrough(FailingHostCalls(FakeHostCalls(), plan));
        EXPECT_TRUE(run.interrupted);
        EXPECT_EQ(PagesHeld(), c.held);
        EXPECT_TRUE(NothingLeftBeside());
    }
}

// What a report must end with when the bulletins hold `held`: nothing while no page is in,
// or which have today's page and which yesterday's.
std::string EndingFor(const std::vector<int>& held) {
    std::string today, yesterday;
    for (std::size_t at = 0; at < held.size(); ++at)
        (held[at] != 0 ? today : yesterday) +=
            (held[at] != 0 ? today : yesterday).empty() ? kNames[at] : ", " + kNames[at];
    if (today.empty()) return {};
    return "; today's page is in " + today +
           (yesterday.empty() ? "" : ", yesterday's is still in " + yesterday);
}

// The calls of a run that goes well, each with how many of its kind came before it.
std::vector<std::pair<Call, int>> StepsOfAGoodRun() {
    ThreeOldBulletins();
    FaultPlan plan;
    CommitThrough(FailingHostCalls(FakeHostCalls(), plan));
    std::vector<std::pair<Call, int>> steps;
    for (std::size_t at = 0; at < plan.calls.size(); ++at)
        steps.emplace_back(plan.calls[at],
                           static_cast<int>(std::count(plan.calls.begin(), plan.calls.begin() + at,
                                                       plan.calls[at])));
    return steps;
}

// Every call of every page failing in turn: each bulletin holds its own new page or
// yesterday's whole, never another's, and the report names exactly those with today's.
TEST(SeveralPages, AFailureAtAnyStepOfAnyPageLeavesEachBulletinWholeAndSaysWhich) {
    std::vector<std::pair<Call, int>> steps = StepsOfAGoodRun();
    ASSERT_GT(steps.size(), 20u);
    for (const auto& [call, before] : steps) {
        SCOPED_TRACE(std::string(NameOf(call)) + " after " + std::to_string(before));
        ThreeOldBulletins();
        FaultPlan plan{{Failing(call, Outcome::IoError, 1, before)}};
        Made run = CommitThrough(FailingHostCalls(FakeHostCalls(), plan));
        std::vector<int> held = PagesHeld();
        for (std::size_t at = 0; at < held.size(); ++at)
            EXPECT_TRUE(held[at] == 0 || held[at] == static_cast<int>(at) + 1) << at;
        EXPECT_TRUE(NothingLeftBeside());
        // A failure the run can go around leaves every page new.
        if (!run.failure) {
            EXPECT_EQ(held, (std::vector<int>{1, 2, 3}));
            continue;
        }
        const std::string& location = run.failure->location;
        std::string ending = EndingFor(held);
        std::size_t said = location.find("; today's page is in ");
        EXPECT_EQ(said == std::string::npos ? "" : location.substr(said, ending.size()), ending)
            << location;
    }
}

// An interrupt as any call of any page is made finds every page old or every page new.
TEST(SeveralPages, AnInterruptAtAnyStepOfAnyPageLeavesAllOldOrAllNew) {
    for (const auto& [call, before] : StepsOfAGoodRun()) {
        SCOPED_TRACE(std::string(NameOf(call)) + " after " + std::to_string(before));
        ThreeOldBulletins();
        FaultPlan plan;
        plan.interruptAt = call;
        plan.interrupt = InterruptFake;
        plan.interruptAfter = before;
        Made run = CommitThrough(FailingHostCalls(FakeHostCalls(), plan));
        EXPECT_TRUE(run.interrupted);
        std::vector<int> held = PagesHeld();
        EXPECT_TRUE(held == (std::vector<int>{0, 0, 0}) || held == (std::vector<int>{1, 2, 3}))
            << held[0] << held[1] << held[2];
        EXPECT_TRUE(NothingLeftBeside());
    }
}

// What already must go into its old file and cannot (an old page too large to keep while
// the new one goes in, or a page past the file-size limit) is known before anything is
// written, and stops the run then, with every old page as it was.
TEST(SeveralPages, APageThatCannotGoIntoItsOldFileStopsTheRunBeforeAnyIsWritten) {
    const struct {
        const char* what;
        void (*arrange)();
        const char* report;
    } kCases[] = {
        {"an old page over 1 MiB",
         [] {
             // Still with a second name, so that its page goes in place.
             FakeFile("/board/TEXT/BIG.TXT", std::string((1 << 20) + 1, 'x'));
             FakeLink("/board/TEXT/BIG.TXT", "/board/TEXT/BIG-COPY.TXT");
             FakeRename("/board/TEXT/BIG.TXT", "/board/TEXT/BULLET.TXT");
         },
         "write TEXT/BULLET.TXT: over 1 MiB, too large to be written in place"},
        {"a page past the file-size limit", [] { FakeSizeLimit(kPages[2].size() - 1); },
         "write TEXT/BULLET.TXT: File too large"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ThreeOldBulletins();
        c.arrange();
        std::string third = FakeBytes("/board/TEXT/BULLET.TXT");
        FaultPlan plan;
        Made run = CommitThrough(FailingHostCalls(FakeHostCalls(), plan));
        FakeSizeLimit(std::nullopt);
        ASSERT_TRUE(run.failure);
        EXPECT_EQ(run.failure->location, c.report);
        EXPECT_EQ(FakeBytes("/board/AFILES/VANTLE.ANS"), kOld);
        EXPECT_EQ(FakeBytes("/board/AFILES/VANTLE.ASC"), kOld);
        EXPECT_EQ(FakeBytes("/board/TEXT/BULLET.TXT"), third);
        EXPECT_EQ(std::count(plan.calls.begin(), plan.calls.end(), Call::PutInPlace), 0);
        EXPECT_TRUE(NothingLeftBeside());
    }
}

// Every page in place, written into the old files where renames are refused, but the new
// files will not go: each of them is named, and the report says every page is today's.
TEST(SeveralPages, NewFilesThatWillNotGoAreEachNamedWithThePagesInPlace) {
    ThreeOldBulletins();
    FaultPlan plan{{Failing(Call::PutInPlace, Outcome::CrossDevice),
                    Failing(Call::RemovePending, Outcome::NotPermitted)}};
    Made run = CommitThrough(FailingHostCalls(FakeHostCalls(), plan));
    EXPECT_EQ(PagesHeld(), (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(run.failure);
    const std::string& location = run.failure->location;
    EXPECT_EQ(location.rfind("remove /board/AFILES/.vantle-", 0), 0u) << location;
    EXPECT_NE(location.find("; today's page is in AFILES/VANTLE.ANS, AFILES/VANTLE.ASC, "
                            "TEXT/BULLET.TXT; remove /board/AFILES/.vantle-"),
              std::string::npos)
        << location;
    // The third page went into its old file from the first: it made no new file.
    std::size_t named = 0;
    for (std::size_t at = location.find("remove "); at != std::string::npos;
         at = location.find("remove ", at + 1))
        ++named;
    EXPECT_EQ(named, 2u);
}

// A stream keeps no page of yesterday's: one that stops taking the page is not said to.
TEST(SeveralPages, AStreamThatFailsIsNotSaidToHoldYesterdaysPage) {
    ResetFakeDisk();
    FakeFile("/board/AFILES/VANTLE.ANS", kOld);
    FakeFile("/board/pipe", "", FileKind::Stream);
    FakeStreamFull(true);
    FaultPlan plan;
    Made run = CommitThrough(FailingHostCalls(FakeHostCalls(), plan), {"AFILES/VANTLE.ANS", "pipe"},
                             {kPages[0], kPages[1]});
    FakeStreamFull(false);
    ASSERT_TRUE(run.failure);
    EXPECT_EQ(run.failure->location,
              "write pipe: took nothing for 10 seconds, so the rest of the page is not written; "
              "today's page is in AFILES/VANTLE.ANS");
}

// One bulletin under two names would get two pages, one over the other.
TEST(SeveralPages, OneBulletinNamedTwiceIsRefusedBeforeAnythingIsMade) {
    const struct {
        const char* what;
        std::vector<std::string> names;
    } kCases[] = {
        {"the same name", {"AFILES/VANTLE.ANS", "AFILES/VANTLE.ANS"}},
        {"another spelling", {"AFILES/VANTLE.ANS", "./AFILES/../AFILES/VANTLE.ANS"}},
        {"another case", {"AFILES/VANTLE.ANS", "AFILES/vantle.ans"}},
        {"a link", {"AFILES/VANTLE.ANS", "LINKED.ANS"}},
        {"a hard link", {"AFILES/VANTLE.ANS", "AFILES/COPY.ANS"}},
        {"a new bulletin twice", {"AFILES/NEW.ANS", "AFILES/new.ans"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ResetFakeDisk();
        FakeFile("/board/AFILES/VANTLE.ANS", kOld);
        FakeLink("/board/AFILES/VANTLE.ANS", "/board/AFILES/COPY.ANS");
        FakeSymbolicLink("/board/AFILES/VANTLE.ANS", "/board/LINKED.ANS");
        FaultPlan plan;
        Made run =
            CommitThrough(FailingHostCalls(FakeHostCalls(), plan), c.names, {kPages[0], kPages[1]});
        ASSERT_TRUE(run.failure);
        EXPECT_EQ(run.failure->number, ErrorNumber::AccessDenied);
        EXPECT_EQ(run.failure->location,
                  "create " + c.names[1] + ": is the bulletin " + c.names[0] + " too, named twice");
        EXPECT_EQ(std::count(plan.calls.begin(), plan.calls.end(), Call::CreateBeside), 0);
        EXPECT_EQ(FakeBytes("/board/AFILES/VANTLE.ANS"), kOld);
        EXPECT_EQ(FakeEntries("/board/AFILES"),
                  (std::vector<std::string>{"COPY.ANS", "VANTLE.ANS"}));
    }
}

}  // namespace
