// Signals while the run is held with its new page written but not yet in place: every
// signal that would end the run removes the new file first, and the old bulletin stays.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "board_fixture.h"

namespace {

const char* const kStrace = "/usr/bin/strace";

// Runs the program under strace, held for three seconds at the sync of its new page.
StartedRun StartHeldAt(const std::string& directory, const std::string& call) {
    TracedRun traced = UnderStrace({"-f", "-o", "/dev/null", "-e", "trace=" + call, "-e",
                                    "inject=" + call + ":delay_enter=3000000:when=1"},
                                   {"1", "VANTLE.ANS"});
    traced.options.noCoreDumps = true;
    return StartProgram(directory, traced.arguments, traced.options);
}

StartedRun StartHeldAtSync(const std::string& directory) { return StartHeldAt(directory, "fsync"); }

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
    int count;  // sent this many times, as timeout sends two
};

class Interrupted : public testing::TestWithParam<SignalCase> {};

TEST_P(Interrupted, EndsTheRunAndRemovesTheNewFile) {
    if (TestingWindowsProgram())
        GTEST_SKIP() << "POSIX only: signals; the Windows table sends Ctrl-C";
    if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    const SignalCase& c = GetParam();
    if (c.signal == 64 && !TestEmulator().empty())
        GTEST_SKIP() << "QEMU's user mode keeps the last real-time signal for itself and passes "
                        "none of it to the program";
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    WriteFileBytes(temp.path + "/VANTLE.ANS", "yesterday's page");
    std::vector<std::string> before = DirectoryEntries(temp.path);

    StartedRun run = StartHeldAtSync(temp.path);
    ASSERT_TRUE(WaitForNewFile(temp.path, before.size()));
    int program = TracedProgramOf(run.pid);
    ASSERT_GT(program, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // on to the sync
    for (int sent = 0; sent < c.count; ++sent) kill(program, c.signal);
    RunResult result = FinishProgram(run);

    EXPECT_EQ(result.status, c.status) << strsignal(c.signal);
    EXPECT_EQ(result.out, "");  // no report
    EXPECT_EQ(DirectoryEntries(temp.path), before) << strsignal(c.signal);
    EXPECT_EQ(ReadFileBytes(temp.path + "/VANTLE.ANS"), "yesterday's page");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, Interrupted,
    testing::Values(SignalCase{SIGINT, 255, 1}, SignalCase{SIGTERM, 128 + SIGTERM, 1},
                    SignalCase{SIGHUP, 128 + SIGHUP, 1}, SignalCase{SIGQUIT, 128 + SIGQUIT, 1},
                    SignalCase{SIGUSR1, 128 + SIGUSR1, 1}, SignalCase{SIGUSR2, 128 + SIGUSR2, 1},
                    SignalCase{SIGALRM, 128 + SIGALRM, 1},
                    SignalCase{SIGVTALRM, 128 + SIGVTALRM, 1},
                    SignalCase{SIGPROF, 128 + SIGPROF, 1}, SignalCase{SIGXCPU, 128 + SIGXCPU, 1},
                    SignalCase{SIGTERM, 128 + SIGTERM, 2},
                    // The C library's own real-time signals, which its calls leave out.
                    SignalCase{32, 128 + 32, 1}, SignalCase{33, 128 + 33, 1},
                    SignalCase{64, 128 + 64, 1}),
    [](const testing::TestParamInfo<SignalCase>& info) {
        const char* name = sigabbrev_np(info.param.signal);
        return (name != nullptr ? std::string(name)
                                : "signal" + std::to_string(info.param.signal)) +
               (info.param.count > 1 ? "_twice" : "");
    });

// A board with yesterday's page, for runs held by strace while another runs beside them.
class KilledRun : public testing::Test {
protected:
    void SetUp() override {
        if (TestingWindowsProgram())
            GTEST_SKIP() << "POSIX only: runs held by strace and killed with signals; the "
                            "Windows table holds its new file open and kills with "
                            "TerminateProcess";
        if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
        WriteBoard(temp.path, SampleBoardFiles());
        WriteFileBytes(temp.path + "/VANTLE.ANS", "yesterday's page");
        before = DirectoryEntries(temp.path);
    }

    TempDir temp;
    std::vector<std::string> before;
};

// A run killed outright can remove nothing: its new file stays until the next run, which
// removes every one that no run holds.
TEST_F(KilledRun, LeavesANewFileThatTheNextRunRemoves) {
    StartedRun held = StartHeldAtSync(temp.path);
    ASSERT_TRUE(WaitForNewFile(temp.path, before.size()));
    int program = TracedProgramOf(held.pid);
    ASSERT_GT(program, 0);
    kill(program, SIGKILL);
    FinishProgram(held);
    ASSERT_EQ(DirectoryEntries(temp.path).size(), before.size() + 1);

    RunResult next = RunProgram(temp.path, {"1", "VANTLE.ANS"});
    EXPECT_EQ(next.status, 0) << next.out;
    EXPECT_EQ(DirectoryEntries(temp.path), before);
    EXPECT_NE(ReadFileBytes(temp.path + "/VANTLE.ANS"), "yesterday's page");
}

// A run that is slow, not dead, keeps its new file while another run in the same board
// makes its page; both end well.
TEST_F(KilledRun, ARunStillWritingKeepsItsNewFile) {
    StartedRun held = StartHeldAtSync(temp.path);
    ASSERT_TRUE(WaitForNewFile(temp.path, before.size()));
    std::vector<std::string> withItsFile = DirectoryEntries(temp.path);
    RunResult other = RunProgram(temp.path, {"1", "VANTLE.ANS"});
    EXPECT_EQ(other.status, 0) << other.out;
    EXPECT_EQ(DirectoryEntries(temp.path), withItsFile);  // the held run's new file is there
    RunResult first = FinishProgram(held);
    EXPECT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_EQ(DirectoryEntries(temp.path), before);
}

// A run whose new file is made but not yet locked may see it swept by another run: it makes
// its page under another name, and neither run fails.
TEST_F(KilledRun, ANewFileSweptBeforeItIsLockedIsMadeAgain) {
    StartedRun held = StartHeldAt(temp.path, "flock");
    ASSERT_TRUE(WaitForNewFile(temp.path, before.size()));
    RunResult other = RunProgram(temp.path, {"1", "VANTLE.ANS"});
    EXPECT_EQ(other.status, 0) << other.out;
    EXPECT_EQ(DirectoryEntries(temp.path), before);  // the held run's file was swept
    RunResult first = FinishProgram(held);
    EXPECT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_EQ(DirectoryEntries(temp.path), before);
    EXPECT_NE(ReadFileBytes(temp.path + "/VANTLE.ANS"), "yesterday's page");
}

}  // namespace
