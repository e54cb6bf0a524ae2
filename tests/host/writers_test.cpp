#include "host/writers.h"

#include <gtest/gtest.h>

#include <map>

#include "fake_host.h"

namespace {

// The board's owner is 1000; the run is 2000, as a run of a sysop's own account would be
// besides the board's; 3000 is nobody in this case.
constexpr UserId kOwner = 1000, kRun = 2000, kStranger = 3000;

std::map<std::uint32_t, std::vector<UserId>> groups = {
    {10, {kOwner, kRootUser, kRun}},  // nobody else
    {20, {kOwner, kStranger}},
    {30, {kAnotherUser}},  // a member the user database does not know
};

Runner TheRun() {
    Runner runner;
    runner.user = kRun;
    return runner;
}

std::vector<UserId> GroupUsers(std::uint32_t group) { return groups[group]; }

struct WritersCase {
    const char* what;
    std::vector<Grant> writers;
    bool unknown;
    UserId owner;
    bool othersMayAdd;
    bool othersMayRemove;
};

using To = Grant::To;
const WritersCase kCases[] = {
    {"no one but the owner", {}, false, kOwner, false, false},
    {"anyone, sticky", {{To::Everyone, 0, false}}, false, kOwner, true, false},
    {"anyone", {{To::Everyone, 0, true}}, false, kOwner, true, true},
    {"its owner by name", {{To::User, kOwner, true}}, false, kOwner, false, false},
    {"root", {{To::User, kRootUser, true}}, false, kOwner, false, false},
    {"the run itself", {{To::User, kRun, true}}, false, kOwner, false, false},
    {"another user", {{To::User, kStranger, true}}, false, kOwner, true, true},
    {"another user, who may only add", {{To::User, kStranger, false}}, false, kOwner, true, false},
    // A user the host has no number for is never the owner, even of what no trusted user owns.
    {"an untrusted user", {{To::User, kAnotherUser, true}}, false, kAnotherUser, true, true},
    {"a group of the owner, root and the run",
     {{To::Group, 10, true}},
     false,
     kOwner,
     false,
     false},
    {"a group with another user in it", {{To::Group, 20, true}}, false, kOwner, true, true},
    {"a group with a member nobody knows", {{To::Group, 30, true}}, false, kOwner, true, true},
    {"the owner's own group, which holds nobody else, and then another user",
     {{To::Group, 10, true}, {To::User, kStranger, false}},
     false,
     kOwner,
     true,
     false},
    {"who else may write it cannot be told", {}, true, kOwner, true, false},
};

TEST(Writers, AnotherUserIsAnyoneButTheOwnerRootAndTheRun) {
    ResetFakeDisk();
    HostCalls calls = FakeHostCalls();
    calls.runner = TheRun;
    calls.groupUsers = GroupUsers;
    UseHostCalls(&calls);
    for (const WritersCase& c : kCases) {
        FileIdentity entry;
        entry.kind = FileKind::Directory;
        entry.ownerKnown = true;
        entry.owner = c.owner;
        entry.writers = c.writers;
        entry.writersUnknown = c.unknown;
        EXPECT_EQ(OthersMayAdd(entry), c.othersMayAdd) << c.what;
        EXPECT_EQ(OthersMayRemove(entry), c.othersMayRemove) << c.what;
    }
    UseHostCalls(nullptr);
}

// Who is in a group a host cannot list is not known, so others are taken to be.
TEST(Writers, AGroupAHostCannotListHoldsOthers) {
    ResetFakeDisk();
    HostCalls calls = FakeHostCalls();
    calls.groupUsers = nullptr;
    UseHostCalls(&calls);
    FileIdentity entry;
    entry.owner = kOwner;
    entry.writers = {{To::Group, 10, true}};
    EXPECT_TRUE(OthersMayAdd(entry));
    UseHostCalls(nullptr);
}

}  // namespace
