// The registry of the new files an interrupt removes, on the fake host: whichever of the
// run and an interrupt takes a file first removes it and the other leaves its name alone,
// a file forgotten is left by both, a hold outlives the run's own close until the file is
// forgotten or removed, and a file whose entry a slot cannot keep is never made.
#include <gtest/gtest.h>

#include <algorithm>

#include "failing_host.h"
#include "fake_host.h"
#include "host/bulletin_file.h"
#include "host/pending_files.h"

namespace {

struct NewFile {
    Place place;
    std::string entry;
};

// A new file beside `directory`/VANTLE.ANS, made and registered as the run does, with
// interrupts held, and closed as the run closes it once the page is written.
NewFile MakePending(const std::string& entry, const std::string& directory = "/pages") {
    NewFile made{Calls().locate(directory + "/VANTLE.ANS").place, entry};
    HostFile file = kNoFile;
    Calls().holdInterrupts();
    EXPECT_TRUE(RoomForPendingFile(entry).ok());
    EXPECT_TRUE(Calls().createBeside(made.place, entry, NewFileAccess::Private, file).ok());
    RegisterPendingFile(made.place, entry, file);
    Calls().releaseInterrupts();
    Calls().close(file);
    return made;
}

std::string NameOf(const NewFile& file) { return file.place.directoryName + "/" + file.entry; }

bool IsThere(const NewFile& file) {
    std::vector<std::string> entries = FakeEntries(file.place.directoryName);
    return std::find(entries.begin(), entries.end(), file.entry) != entries.end();
}

bool Interrupted() {
    try {
        InterruptFake();
    } catch (const FakeInterrupt&) {
        return true;
    }
    return false;
}

class PendingFiles : public testing::Test {
protected:
    void SetUp() override {
        ResetFakeDisk();
        FakeDirectory("/pages");
        FakeDirectory("/other");
        UseHostCalls(&FakeHostCalls());
    }
    // What a failed case left pending reaches no other.
    void TearDown() override {
        RemoveEveryPendingFile(FakeHostCalls());
        UseHostCalls(nullptr);
    }
};

TEST_F(PendingFiles, AnInterruptRemovesEachOneAndTheRunThenRemovesNoneAgain) {
    NewFile first = MakePending(".vantle-AAAAAA");
    NewFile second = MakePending(".vantle-AAAAAA", "/other");
    ASSERT_TRUE(Interrupted());
    EXPECT_FALSE(IsThere(first));
    EXPECT_FALSE(IsThere(second));
    EXPECT_EQ(FakeOpenFiles(), 0u);
    // Another file under the name meanwhile is not the run's to remove.
    FakeFile(NameOf(first), "another's");
    EXPECT_TRUE(RemovePendingFile(first.place, first.entry).ok());
    EXPECT_EQ(FakeBytes(NameOf(first)), "another's");
}

TEST_F(PendingFiles, TheRunRemovesOneOnlyAndAnInterruptThenLeavesItsName) {
    NewFile removed = MakePending(".vantle-AAAAAA");
    NewFile kept = MakePending(".vantle-BBBBBB");
    NewFile besideAnother = MakePending(".vantle-AAAAAA", "/other");
    EXPECT_TRUE(RemovePendingFile(removed.place, removed.entry).ok());
    EXPECT_FALSE(IsThere(removed));
    EXPECT_TRUE(IsThere(kept));
    EXPECT_TRUE(IsThere(besideAnother));
    FakeFile(NameOf(removed), "another's");
    ASSERT_TRUE(Interrupted());
    EXPECT_EQ(FakeBytes(NameOf(removed)), "another's");
    EXPECT_FALSE(IsThere(kept));
    EXPECT_FALSE(IsThere(besideAnother));
}

// Until it is in place, no other run's sweep may take it for one left behind.
TEST_F(PendingFiles, AForgottenFileIsLeftByBothAndNoLongerHeld) {
    NewFile file = MakePending(".vantle-AAAAAA");
    EXPECT_TRUE(Calls().removeUnheld(file.place, file.entry).is(Outcome::InUse));
    Calls().holdInterrupts();
    ForgetPendingFile(file.place, file.entry);
    Calls().releaseInterrupts();
    ASSERT_TRUE(Interrupted());
    EXPECT_TRUE(IsThere(file));
    EXPECT_TRUE(RemovePendingFile(file.place, file.entry).ok());
    EXPECT_TRUE(IsThere(file));
    EXPECT_EQ(FakeOpenFiles(), 0u);
    EXPECT_TRUE(Calls().removeUnheld(file.place, file.entry).ok());
}

// The run names a file that would not go; nothing tries it again, and its hold goes.
TEST_F(PendingFiles, ARemovalThatFailsIsTheRunsAndTheFileIsNoLongerPending) {
    FakeMarks appendOnly;
    appendOnly.appendOnly = true;
    FakeDirectory("/pages", appendOnly);
    NewFile file = MakePending(".vantle-AAAAAA");
    EXPECT_TRUE(RemovePendingFile(file.place, file.entry).is(Outcome::NotPermitted));
    EXPECT_EQ(FakeOpenFiles(), 0u);
    EXPECT_TRUE(RemovePendingFile(file.place, file.entry).ok());
    ASSERT_TRUE(Interrupted());
    EXPECT_TRUE(IsThere(file));
}

TEST_F(PendingFiles, EveryBulletinHasRoomForOneAndAnInterruptRemovesThemAll) {
    std::vector<NewFile> files;
    for (std::size_t at = 0; at < kMostBulletins; ++at)
        files.push_back(MakePending(".vantle-" + std::string(6, static_cast<char>('A' + at))));
    EXPECT_TRUE(RoomForPendingFile(".vantle-zzzzzz").is(Outcome::TooManyOpen));
    EXPECT_TRUE(RemovePendingFile(files[3].place, files[3].entry).ok());
    EXPECT_TRUE(RoomForPendingFile(".vantle-zzzzzz").ok());
    files.erase(files.begin() + 3);
    files.push_back(MakePending(".vantle-zzzzzz"));
    ASSERT_TRUE(Interrupted());
    EXPECT_EQ(FakeEntries("/pages"), std::vector<std::string>{});
}

// The entry's name is kept in the registry's own slot; the directory's is any length.
TEST(PendingFileRoom, AnEntryPastWhatASlotKeepsIsRefused) {
    EXPECT_TRUE(RoomForPendingFile(std::string(32, 'e')).ok());
    EXPECT_TRUE(RoomForPendingFile(std::string(33, 'e')).is(Outcome::NameTooLong));
}

// ... and a run fails before it makes anything that an interrupt could not remove.
TEST_F(PendingFiles, ANewFileTheRegistryCannotKeepIsNeverMade) {
    for (std::size_t at = 0; at < kMostBulletins; ++at)
        MakePending(".vantle-" + std::string(6, static_cast<char>('A' + at)), "/other");
    FaultPlan plan;
    UseHostCalls(&FailingHostCalls(FakeHostCalls(), plan));
    std::optional<Failure> failure = CreateBulletins({"/pages/VANTLE.ANS"});
    AbandonBulletins();
    UseHostCalls(&FakeHostCalls());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->location.rfind("create /pages/VANTLE.ANS: ", 0), 0u) << failure->location;
    EXPECT_EQ(std::count(plan.calls.begin(), plan.calls.end(), Call::CreateBeside), 0);
    EXPECT_EQ(FakeEntries("/pages"), std::vector<std::string>{});
}

// A host that goes by names keeps a long path's new file as any other, and an interrupt
// removes it.
TEST_F(PendingFiles, ANewFileInADirectoryOfALongNameIsRemovedByAnInterrupt) {
    std::string directory = "/" + std::string(1100, 'd');
    FakeDirectory(directory);
    NewFile file = MakePending(".vantle-Ab3xY9", directory);
    ASSERT_TRUE(IsThere(file));
    ASSERT_TRUE(Interrupted());
    EXPECT_EQ(FakeEntries(directory), std::vector<std::string>{});
}

}  // namespace
