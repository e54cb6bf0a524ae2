#include "host/name_locate.h"
#include "host/writers.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "fake_host.h"

namespace {

// A host that goes by full names and DOS's paths, in memory: what the finding by name asks
// of one, with a log of the entries it looked at.
struct Entry {
    FileKind kind = FileKind::Regular;
    std::string leadsTo;      // a link's target, as the host names it
    bool toNothing = false;   // a link whose target is not there: listed, opened to nothing
    Status naming;            // why the host cannot name it
    bool unlookable = false;  // its entry cannot be looked at
};

std::map<std::string, Entry> entries;  // full names, a directory's without its separator
std::vector<std::string> looked;
bool everyRight = true;

std::string Key(std::string name) {
    if (name.size() > 3 && name.back() == '\\') name.pop_back();
    return name;
}

const Entry* Find(const std::string& name) {
    auto found = entries.find(Key(name));
    return found == entries.end() ? nullptr : &found->second;
}

// The name as the links on its way lead.
std::string Resolved(const std::string& name) {
    for (const auto& [link, entry] : entries) {
        if (entry.leadsTo.empty()) continue;
        if (Key(name) == link) return entry.leadsTo + name.substr(link.size());
        if (name.compare(0, link.size() + 1, link + "\\") == 0)
            return entry.leadsTo + name.substr(link.size());
    }
    return name;
}

FileIdentity IdentityOf(const std::string& name, const Entry& entry) {
    FileIdentity identity;
    identity.kind = entry.leadsTo.empty() && !entry.toNothing ? entry.kind : FileKind::Link;
    identity.known = true;
    identity.device = 1;
    identity.number = std::hash<std::string>{}(Key(name));
    identity.ownerKnown = true;
    return identity;
}

NamedFile FileBehind(const std::string& name) {
    std::string path = Resolved(name);
    const Entry* entry = Find(path);
    if (entry == nullptr || entry->toNothing) return {{Outcome::Missing, 0}, false, {}, {}};
    return {{}, entry->kind != FileKind::Stream, path, entry->naming};
}

FileIdentity IdentifyWithWhy(const std::string& name, Status& why) {
    const Entry* entry = Find(Resolved(name));
    why = entry != nullptr && !entry->toNothing ? Status{} : Status{Outcome::Missing, 0};
    return why.ok() ? IdentityOf(Resolved(name), *entry) : FileIdentity{};
}

FileIdentity Identify(const std::string& name) {
    Status ignored;
    return IdentifyWithWhy(name, ignored);
}

FileIdentity IdentifyUnfollowed(const std::string& name, Status& why) {
    looked.push_back(name);
    const Entry* entry = Find(name);
    why = entry == nullptr    ? Status{Outcome::Missing, 0}
          : entry->unlookable ? Status{Outcome::Refused, 0}
                              : Status{};
    return why.ok() ? IdentityOf(name, *entry) : FileIdentity{};
}

Entry Directory(const std::string& leadsTo = "") {
    Entry entry;
    entry.kind = FileKind::Directory;
    entry.leadsTo = leadsTo;
    return entry;
}

Entry LinkToNothing() {
    Entry entry;
    entry.toNothing = true;
    return entry;
}

Entry Unnamed() {
    Entry entry;
    entry.naming = {Outcome::Other, 1};
    return entry;
}

Entry Unlookable() {
    Entry entry = Directory();
    entry.unlookable = true;
    return entry;
}

bool IsListed(const std::string& name) { return Find(name) != nullptr; }

std::string FullName(const std::string& name) { return name; }

Runner TheRunner() { return everyRight ? FakeElevated() : FakeUser(); }

constexpr Status kLeadsNowhere = {Outcome::Refused, 1921};

HostCalls ByNames() {
    HostCalls calls = FakeHostCalls();
    calls.facts = {"\\/", true, true, true, true, 255, 260, kLeadsNowhere};
    calls.fullName = FullName;
    calls.fileBehind = FileBehind;
    calls.identifyWithWhy = IdentifyWithWhy;
    calls.identify = Identify;
    calls.identifyUnfollowed = IdentifyUnfollowed;
    calls.isListed = IsListed;
    calls.runner = TheRunner;
    return calls;
}

class NameLocate : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFakeDisk();
        entries = {{"C:\\", Directory()}, {"C:\\BBS", Directory()}, {"D:\\", Directory()}};
        looked.clear();
        everyRight = true;
        calls = ByNames();
        UseHostCalls(&calls);
    }
    void TearDown() override { UseHostCalls(nullptr); }

    HostCalls calls;
};

std::vector<std::string> WayNames(const Place& place) {
    std::vector<std::string> names;
    for (const WayStep& step : place.way)
        names.push_back(step.name + " in " + step.holderName + (step.last ? " (last)" : ""));
    return names;
}

TEST_F(NameLocate, AFileIsFoundWhereItsDirectorysLinkLeadsWithBothWays) {
    entries["C:\\BBS"] = Directory("D:\\BOARD");
    entries["D:\\BOARD"] = Directory();
    entries["D:\\BOARD\\VANTLE.ANS"] = {};
    Located located = LocateByName("C:\\BBS\\VANTLE.ANS");
    ASSERT_TRUE(located.status.ok());
    EXPECT_EQ(located.place.path, "D:\\BOARD\\VANTLE.ANS");
    EXPECT_EQ(located.place.directoryName, "D:\\BOARD\\");
    EXPECT_EQ(located.place.entry, "VANTLE.ANS");
    EXPECT_EQ(located.place.file.kind, FileKind::Regular);
    EXPECT_EQ(located.place.directoryIdentity.kind, FileKind::Directory);
    // As named, with the link as the entry it is, and as the link leads.
    EXPECT_EQ(WayNames(located.place),
              (std::vector<std::string>{"C:\\BBS\\ in C:\\ (last)", "D:\\BOARD\\ in D:\\ (last)"}));
    EXPECT_EQ(located.place.way[0].entry.kind, FileKind::Link);
    EXPECT_EQ(located.place.way[1].entry.kind, FileKind::Directory);
}

TEST_F(NameLocate, OnlyARunWithEveryRightIsGivenTheWay) {
    everyRight = false;
    entries["C:\\BBS\\VANTLE.ANS"] = {};
    Located located = LocateByName("C:\\BBS\\VANTLE.ANS");
    ASSERT_TRUE(located.status.ok());
    EXPECT_TRUE(located.place.way.empty());
    EXPECT_TRUE(looked.empty());
}

TEST_F(NameLocate, ANewFileIsNamedInTheDirectoryItsDirectoryLeadsTo) {
    entries["C:\\BBS"] = Directory("D:\\BOARD");
    entries["D:\\BOARD"] = Directory();
    Located located = LocateByName("C:\\BBS\\NEW\\VANTLE.ANS");
    ASSERT_TRUE(located.status.ok());
    EXPECT_EQ(located.place.path, "D:\\BOARD\\NEW\\VANTLE.ANS");
    EXPECT_EQ(located.place.file.kind, FileKind::Missing);
}

TEST_F(NameLocate, ALinkThatLeadsNowhereIsRefusedInTheHostsWords) {
    entries["C:\\BBS\\VANTLE.ANS"] = LinkToNothing();
    Located located = LocateByName("C:\\BBS\\VANTLE.ANS");
    EXPECT_TRUE(located.status.is(Outcome::Refused));
    EXPECT_EQ(located.status.code, kLeadsNowhere.code);
    // The way as named is had before the link is found out.
    EXPECT_EQ(WayNames(located.place), (std::vector<std::string>{"C:\\BBS\\ in C:\\ (last)"}));
}

TEST_F(NameLocate, AWildcardIsNoLinkThatLeadsNowhere) {
    entries["C:\\BBS\\*.ANS"] = LinkToNothing();
    EXPECT_TRUE(LocateByName("C:\\BBS\\*.ANS").status.ok());
}

// Counted as the host counts: "é" is one unit of UTF-16 and two bytes, an emoji two units.
TEST_F(NameLocate, AnEntryLongerThanTheHostTakesIsRefusedBeforeAnythingIsWritten) {
    std::string e, emoji;
    for (int i = 0; i < 128; ++i) e += "\xC3\xA9", emoji += "\xF0\x9F\x98\x80";
    struct Case {
        std::string entry;
        bool refused;
    } cases[] = {
        {std::string(255, 'A'), false}, {std::string(256, 'A'), true}, {e, false}, {emoji, true}};
    for (const Case& c : cases) {
        Located located = LocateByName("C:\\BBS\\" + c.entry);
        EXPECT_EQ(located.status.is(Outcome::NameTooLong), c.refused) << c.entry.size();
        EXPECT_EQ(located.status.ok(), !c.refused) << c.entry.size();
    }
}

TEST_F(NameLocate, AFileTheHostCannotNameIsTakenByTheNameGivenWithWhy) {
    entries["C:\\BBS\\VANTLE.ANS"] = Unnamed();
    Located located = LocateByName("C:\\BBS\\VANTLE.ANS");
    ASSERT_TRUE(located.status.ok());
    EXPECT_EQ(located.place.path, "C:\\BBS\\VANTLE.ANS");
    EXPECT_TRUE(located.place.naming.is(Outcome::Other));
    // At the host's longest full name and past it, whatever the host's error.
    std::string longest = "C:\\BBS\\" + std::string(260 - 7, 'B');
    entries[longest] = Unnamed();
    located = LocateByName(longest);
    ASSERT_TRUE(located.status.ok());
    EXPECT_EQ(located.place.path, longest);
    EXPECT_TRUE(located.place.naming.is(Outcome::NameTooLong));
    EXPECT_EQ(located.place.naming.code, 1u);
}

TEST_F(NameLocate, ADevicesNameOnTheWayIsNeverOpened) {
    Located located = LocateByName("C:\\BBS\\COM1\\VANTLE.ANS");
    ASSERT_TRUE(located.status.ok());
    EXPECT_EQ(
        WayNames(located.place),
        (std::vector<std::string>{"C:\\BBS\\ in C:\\", "C:\\BBS\\COM1\\ in C:\\BBS\\ (last)",
                                  "C:\\BBS\\ in C:\\", "C:\\BBS\\COM1\\ in C:\\BBS\\ (last)"}));
    EXPECT_EQ(located.place.way[1].entry.kind, FileKind::Missing);
    for (const std::string& name : looked) EXPECT_EQ(name.find("COM1"), std::string::npos) << name;
}

TEST_F(NameLocate, ADirectoryThatCannotBeLookedAtIsOneOthersMayChange) {
    entries["C:\\BBS"] = Unlookable();
    Located located = LocateByName("C:\\BBS\\GONE\\VANTLE.ANS");
    ASSERT_GE(located.place.way.size(), 2u);
    const FileIdentity& unlookable = located.place.way[0].entry;
    EXPECT_EQ(unlookable.kind, FileKind::Unsupported);
    EXPECT_TRUE(unlookable.ownerKnown);
    EXPECT_EQ(unlookable.owner, kAnotherUser);
    EXPECT_TRUE(OthersMayAdd(unlookable));
    EXPECT_TRUE(OthersMayRemove(unlookable));
    // A directory that is not there is no one's to change.
    const FileIdentity& missing = located.place.way[1].entry;
    EXPECT_EQ(missing.kind, FileKind::Missing);
    EXPECT_FALSE(OthersMayAdd(missing));
}

// The system names a file behind a link with the long-path prefix; a path short enough to go
// without it is written as the name given would be, and one that is not keeps it.
TEST_F(NameLocate, AFoundPathDropsTheLongPathPrefixOnlyWhereItIsShortEnough) {
    for (std::size_t length : {251u, 252u}) {
        SCOPED_TRACE(length);
        std::string far = "\\\\?\\D:\\" + std::string(length, 'L');
        entries["C:\\BBS\\FAR"] = Directory(far);
        entries[far] = Directory();
        // The directory's found path is the prefix, "D:\", the name and a separator.
        bool shortEnough = 4 + 3 + length + 1 < 260;
        std::string expected = (shortEnough ? far.substr(4) : far) + "\\VANTLE.ANS";
        EXPECT_EQ(LocateByName("C:\\BBS\\FAR\\VANTLE.ANS").place.path, expected);
    }
}

}  // namespace
