// The end-to-end tests' own promise: each runs the program it means, and the Windows tests
// the Windows programs.
#include <gtest/gtest.h>

#include <stdexcept>

#include "board_fixture.h"

namespace {

// A native program started through Wine would be tested as if it were the Windows one; the
// tests' start refuses it, directly or behind another program, so the next test that asks
// for it fails at once.
TEST(TestPrograms, ANativeProgramIsNeverStartedThroughWine) {
    TempDir temp;
    for (const char* native : {VANTLE_BINARY, VANTLE_BOARD_BINARY}) {
        RunOptions direct;
        direct.program = native;
        direct.emulator = {std::string(VANTLE_TEST_DIR) + "/../cmake/toolchains/run-under-wine.sh"};
        EXPECT_THROW(RunProgram(temp.path, {"--version"}, direct), std::runtime_error) << native;
        RunOptions wrapped;
        wrapped.program = "/usr/bin/timeout";
        wrapped.emulator.clear();
        EXPECT_THROW(RunProgram(temp.path, {"10", "wine", native, "--version"}, wrapped),
                     std::runtime_error)
            << native;
    }
    EXPECT_EQ(RunProgram(temp.path, {"--version"}).status, 0);
}

TEST(TestPrograms, BothProgramsAreOfTheSameHost) {
    std::string board = TestBoardProgram();
    bool windows = board.size() > 4 && board.compare(board.size() - 4, 4, ".exe") == 0;
    EXPECT_EQ(windows, TestingWindowsProgram()) << TestProgram() << " and " << board;
}

}  // namespace
