// Reading a board file while the board works on it, on the fake host: a write under way
// shows in any one of the file's marks, a file the board holds is waited for, and another
// file that takes the name is never read for it.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "host/board_files.h"

namespace {

const std::string kCallers = "the last callers";

class BoardFileReading : public testing::Test {
protected:
    void SetUp() override {
        ResetFakeDisk();
        UseHostCalls(&FakeHostCalls());
        FakeFile("/board/Laston.Dat", kCallers);
    }
    void TearDown() override { UseHostCalls(nullptr); }
};

std::string LocationOf(const Result<BoardFileBytes>& read) {
    return read.ok() ? "(read)" : read.failure().location;
}

TEST_F(BoardFileReading, AWriteUnderWayShowsInAnyOneMark) {
    for (FakeChange change : {FakeChange::Size, FakeChange::Modified, FakeChange::Changed}) {
        SCOPED_TRACE(static_cast<int>(change));
        SetUp();
        // Once: the read is taken again, and what it gives is the file as it now stands.
        FakeWritesWhileRead("/board/Laston.Dat", 1, change);
        Result<BoardFileBytes> once = ReadBoardFile("Laston.Dat", 100);
        ASSERT_FALSE(once.ok());
        EXPECT_EQ(once.failure().stage, FailureStage::ChangedWhileRead);
        EXPECT_EQ(once.failure().location, "read Laston.Dat: changed while it was read");

        SetUp();
        FakeWritesWhileRead("/board/Laston.Dat", 2, change);
        Result<BoardFileBytes> settled = ReadSettledBoardFile("Laston.Dat", 100);
        ASSERT_TRUE(settled.ok()) << LocationOf(settled);
        EXPECT_EQ(settled.value().bytes, FakeBytes("/board/Laston.Dat"));

        // A board that never stops writing ends the run, rather than holding it for ever.
        SetUp();
        FakeWritesWhileRead("/board/Laston.Dat", 1000, change);
        EXPECT_EQ(LocationOf(ReadSettledBoardFile("Laston.Dat", 100)),
                  "read Laston.Dat: changed while it was read");
        EXPECT_EQ(FakeOpenFiles(), 0u);
    }
}

TEST_F(BoardFileReading, AFileTheBoardHoldsIsWaitedForAWhile) {
    FakeHeldForReading("/board/Laston.Dat", 3);
    Result<BoardFileBytes> read = ReadBoardFile("Laston.Dat", 100);
    ASSERT_TRUE(read.ok()) << LocationOf(read);
    EXPECT_EQ(read.value().bytes, kCallers);

    SetUp();
    FakeHeldForReading("/board/Laston.Dat", 1000);
    read = ReadBoardFile("Laston.Dat", 100);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.failure().stage, FailureStage::NotOpened);  // it is there, only held
    EXPECT_EQ(read.failure().location.rfind("open Laston.Dat: ", 0), 0u) << LocationOf(read);
}

TEST_F(BoardFileReading, AnotherFileThatTookTheNameIsNotRead) {
    FakeSwappedOnOpen("/board/Laston.Dat");
    Result<BoardFileBytes> read = ReadBoardFile("Laston.Dat", 100);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.failure().location, "open Laston.Dat: another file took its place meanwhile");
    EXPECT_EQ(FakeOpenFiles(), 0u);
}

}  // namespace
