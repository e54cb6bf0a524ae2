// A live board writes its files while a run reads them: every page a run writes must be one
// the board held at some instant, and a file caught mid-write is read again, not taken as
// cut short.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "board_fixture.h"
#include "golden.h"

namespace {

// Rewrites Laston.Dat every millisecond, between no callers and the sample's five, the
// way a board's logoff does: emptied, then written.
void RewriteLastCallers(const std::string& path, const std::string& callers,
                        const std::atomic<bool>& stop) {
    int handle = open(path.c_str(), O_WRONLY);
    for (bool empty = true; !stop; empty = !empty) {
        if (ftruncate(handle, 0) != 0) break;
        if (!empty && pwrite(handle, callers.data(), callers.size(), 0) !=
                          static_cast<ssize_t>(callers.size()))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(handle);
}

// The run is held for 30 ms between learning Laston.Dat's size and reading it (its second
// read), so that the board surely writes in between; later reads go at full speed.
RunResult RunHeldBeforeReadingCallers(const std::string& board, const std::string& page) {
    TracedRun traced = UnderStrace(
        {"-f", "-o", "/dev/null", "-e", "trace=read", "-e", "inject=read:delay_enter=30000:when=2"},
        {"4", page});
    return RunProgram(board, traced.arguments, traced.options);
}

TEST(LiveBoard, EveryPageIsOneTheBoardHeld) {
    if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    if (TestingWindowsProgram()) GTEST_SKIP() << "POSIX only: strace holds the run";
    TempDir board, pages;
    BoardFiles files = SampleBoardFiles();
    WriteBoard(board.path, files);
    std::string withCallers = ReadGolden("sample_code4.txt");
    std::string withoutCallers;
    {
        TempDir empty;
        BoardFiles none = files;
        none.laston.clear();
        WriteBoard(empty.path, none);
        ASSERT_EQ(RunProgram(empty.path, {"4", "page"}).status, 0);
        withoutCallers = ReadFileBytes(empty.path + "/page");
    }

    std::atomic<bool> stop{false};
    std::thread writer(RewriteLastCallers, board.path + "/DATA/Laston.Dat", files.laston,
                       std::cref(stop));
    int made = 0;
    for (int run = 0; run < 30; ++run) {
        std::string page = pages.path + "/page" + std::to_string(run);
        RunResult result = RunHeldBeforeReadingCallers(board.path, page);
        // Never settling is reported as such; a file caught mid-write is never "cut short".
        EXPECT_TRUE(result.status == 0 || result.status == 162) << result.out;
        if (result.status != 0) {
            EXPECT_EQ(result.out,
                      "Runtime error 162 at read DATA/Laston.Dat: changed while it was read.\r\n");
            continue;
        }
        ++made;
        std::string written = ReadFileBytes(page);
        EXPECT_TRUE(written == withCallers || written == withoutCallers) << written;
    }
    stop = true;
    writer.join();
    EXPECT_GT(made, 20);
}

}  // namespace
