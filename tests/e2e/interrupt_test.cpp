// Signals while the run waits on a board file: nothing half made is left behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "board_fixture.h"

namespace {

// Waits until the run has made its new file beside the bulletin, and so has gone on to
// open "Laston.Dat", a pipe that nobody writes.
bool WaitForNewFile(const std::string& directory, std::size_t entriesBefore) {
    for (int tries = 0; tries < 500; ++tries) {
        if (DirectoryEntries(directory).size() > entriesBefore) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

struct SignalCase {
    int signal;
    int status;
};

class Interrupted : public testing::TestWithParam<SignalCase> {};

TEST_P(Interrupted, EndsTheRunAndRemovesTheNewFile) {
    if (TestingWindowsProgram())
        GTEST_SKIP()
            << "POSIX only: signals, and a FIFO to wait on; the Windows table sends Ctrl-C";
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    unlink((temp.path + "/DATA/Laston.Dat").c_str());
    ASSERT_EQ(mkfifo((temp.path + "/DATA/Laston.Dat").c_str(), 0644), 0);
    WriteFileBytes(temp.path + "/VANTLE.ANS", "yesterday's page");
    std::vector<std::string> before = DirectoryEntries(temp.path);

    StartedRun run = StartProgram(temp.path, {"1", "VANTLE.ANS"});
    ASSERT_TRUE(WaitForNewFile(temp.path, before.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(run.pid, GetParam().signal);
    RunResult result = FinishProgram(run);

    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.out, "");  // no report
    EXPECT_EQ(DirectoryEntries(temp.path), before);
    EXPECT_EQ(ReadFileBytes(temp.path + "/VANTLE.ANS"), "yesterday's page");
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         testing::Values(SignalCase{SIGINT, 255},
                                         SignalCase{SIGTERM, 128 + SIGTERM},
                                         SignalCase{SIGHUP, 128 + SIGHUP}));

}  // namespace
