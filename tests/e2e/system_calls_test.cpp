// What a run asks of the host: the board's records are read in blocks, with nothing read
// past what the page shows, and the page goes out in one write.
#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>
#include <sstream>

#include "board_fixture.h"

namespace {

struct Calls {
    int lastonReads = 0;
    int bulletinWrites = 0;
};

// Counts, in strace's output, the reads of the descriptor opened for Laston.Dat and the
// writes to the one opened for the new bulletin. A file found by its name may be opened
// again through the descriptor that found it, as /proc/self/fd/N.
Calls CountCalls(const std::string& trace) {
    Calls calls;
    std::string laston, found, bulletin;
    std::regex opened(R"re(openat\((?:AT_FDCWD|\d+), "([^"]*)", [^)]*\) = (\d+))re");
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, opened)) {
            if (match[1].str().find("Laston.Dat") != std::string::npos) laston = found = match[2];
            if (!found.empty() && match[1] == "/proc/self/fd/" + found) laston = match[2];
            if (match[1].str().rfind(".vantle-", 0) == 0) bulletin = match[2];
        }
        if (!laston.empty() && (line.rfind("read(" + laston + ",", 0) == 0 ||
                                line.rfind("pread64(" + laston + ",", 0) == 0))
            ++calls.lastonReads;
        if (!bulletin.empty() && line.rfind("write(" + bulletin + ",", 0) == 0)
            ++calls.bulletinWrites;
        if (line.rfind("close(" + laston + ")", 0) == 0) laston.clear();
        if (line.rfind("close(" + found + ")", 0) == 0) found.clear();
    }
    return calls;
}

TEST(SystemCalls, RecordsInBlocksAndThePageInOneWrite) {
    if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    if (TestingWindowsProgram()) GTEST_SKIP() << "POSIX only: Wine's server makes the calls";
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    // 100,000 callers, the file mostly a hole: reading it through would take many blocks.
    ASSERT_EQ(truncate((temp.path + "/DATA/Laston.Dat").c_str(), 100000LL * 74), 0);
    TracedRun traced = UnderStrace({"-o", "trace"}, {"1", "VANTLE.ANS"});
    RunResult run = RunProgram(temp.path, traced.arguments, traced.options);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    Calls calls = CountCalls(ReadFileBytes(temp.path + "/trace"));
    EXPECT_EQ(calls.lastonReads, 1);
    EXPECT_EQ(calls.bulletinWrites, 1);
}

}  // namespace
