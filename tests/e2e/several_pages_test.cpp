// Several pages from one run of the built program: each pair of a code and a name gets its
// golden page, the board is read once for them all, and a bad pair or one bulletin named
// twice leaves every bulletin as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>
#include <sstream>

#include "board_fixture.h"
#include "golden.h"

namespace {

// Gives the program several pairs of code and bulletin name on one command line, then judges the
// pages by their bytes, the refusals by what is left in the directory, and the reading of the
// board by a system call trace. Successful runs use the shared example board and write their pages
// to a temporary directory. Tests of refusals build a board of their own, so an exact directory
// listing can show that nothing was added. The last test has strace write a record, which
// TimesOpened then counts from.
const std::string kSampleBoard = std::string(VANTLE_EXAMPLES_DIR) + "/board";
const char* const kStrace = "/usr/bin/strace";

std::string Golden(int code) { return ReadGolden("sample_code" + std::to_string(code) + ".txt"); }

// One to four pairs, in the orders a sysop might give them.
TEST(PagePairs, EachPairGetsItsGoldenPage) {
    // {2, 2} must succeed: a code may be repeated as long as the names differ. {4, 1} and {3, 2,
    // 1} show that pages follow the order given, not the order of the codes.
    const std::vector<std::vector<int>> kRuns = {
        {1}, {1, 4}, {4, 1}, {3, 2, 1}, {1, 2, 3, 4}, {2, 2}};
    for (const std::vector<int>& codes : kRuns) {
        TempDir out;
        std::vector<std::string> arguments;
        for (std::size_t at = 0; at < codes.size(); ++at) {
            arguments.push_back(std::to_string(codes[at]));
            // Named by position rather than by code, so {2, 2} writes PAGE0 and PAGE1 instead of
            // one file twice.
            arguments.push_back(AsProgramSeesIt(out.path + "/PAGE" + std::to_string(at)));
        }
        RunResult run = RunProgram(kSampleBoard, arguments);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.out, "");
        for (std::size_t at = 0; at < codes.size(); ++at)
            EXPECT_EQ(ReadFileBytes(out.path + "/PAGE" + std::to_string(at)), Golden(codes[at]))
                << "page " << at << " of " << codes.size();
    }
}

TEST(PagePairs, ABadPairWritesNothing) {
    // The first pair is good in every row, so a program that wrote each page as it read its pair
    // would leave A.ANS behind. The faults are a missing name, a code of 5, an empty name, and a
    // name and code swapped.
    const std::vector<std::vector<std::string>> kLines = {
        {"1", "A.ANS", "4"}, {"1", "A.ANS", "5", "B.ASC"}, {"1", "A.ANS", "4", ""},
        {"1", "A.ANS", "B.ASC", "4"}};
    for (const std::vector<std::string>& line : kLines) {
        TempDir board;
        WriteBoard(board.path, SampleBoardFiles());
        RunResult run = RunProgram(board.path, line);
        EXPECT_EQ(run.status, 1) << line.size();
        EXPECT_EQ(DirectoryEntries(board.path), (std::vector<std::string>{"DATA", "Status.Dat"}));
    }
}

TEST(PagePairs, OneBulletinNamedTwiceIsRefusedWithNothingWritten) {
    // Comparing the names as text would miss both cases: one path reaches the same file by a
    // detour, the other is a second directory entry for it.
    const struct {
        const char* what;
        const char* second;
    } kCases[] = {{"another spelling", "./AFILES/../AFILES/VANTLE.ANS"},
                  {"a hard link", "AFILES/COPY.ANS"}};
    for (const auto& c : kCases) {
        TempDir board;
        WriteBoard(board.path, SampleBoardFiles());
        MakeDirectory(board.path + "/AFILES");
        WriteFileBytes(board.path + "/AFILES/VANTLE.ANS", "yesterday's page\r\n");
        ASSERT_EQ(link((board.path + "/AFILES/VANTLE.ANS").c_str(),
                       (board.path + "/AFILES/COPY.ANS").c_str()),
                  0);
        RunResult run = RunProgram(board.path, {"1", "AFILES/VANTLE.ANS", "4", c.second});
        EXPECT_EQ(run.status, 5) << c.what;
        EXPECT_EQ(run.out, Reported(std::string("Runtime error 005 at create ") + c.second +
                                    ": is the bulletin AFILES/VANTLE.ANS too, named twice.\r\n"))
            << c.what;
        EXPECT_EQ(ReadFileBytes(board.path + "/AFILES/VANTLE.ANS"), "yesterday's page\r\n");
        // The link is made for both cases, so both names are expected; a new file left by the
        // refused run would show as a third.
        EXPECT_EQ(DirectoryEntries(board.path + "/AFILES"),
                  (std::vector<std::string>{"COPY.ANS", "VANTLE.ANS"}));
    }
}

// How many times the run opened each board file to read it, from strace's record: the file
// is found without being opened to read (O_PATH), and then that very file is opened through
// its descriptor.
int TimesOpened(const std::string& trace, const std::string& file) {
    std::istringstream lines(trace);
    // Captures the name and the descriptor returned. A failed call returns -1, which \d+ does not
    // match. The "re" delimiter is needed because the pattern itself contains )", which would end
    // a plain raw string.
    std::regex found(R"re(openat\([^"]*"([^"]*)", [^)]*O_PATH[^)]*\) = (\d+))re");
    std::regex reopened(R"re(openat\([^"]*"/proc/self/fd/(\d+)", O_RDONLY)re");
    std::string descriptor;
    int opened = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, found)) {
            std::string name = match[1];
            // Tests whether the name ends with the file's, so "DATA/Laston.Dat" counts for
            // "Laston.Dat". The size check comes first because the subtraction would wrap for a
            // shorter name.
            bool isFile = name.size() >= file.size() &&
                          name.compare(name.size() - file.size(), file.size(), file) == 0;
            // Descriptor numbers are reused after a close. If another file is found as the same
            // number, it is forgotten; otherwise opening that file through /proc/self/fd would be
            // counted as this one.
            if (isFile) descriptor = match[2];
            else if (descriptor == match[2].str()) descriptor.clear();
        } else if (std::regex_search(line, match, reopened) && match[1] == descriptor) {
            ++opened;
        }
    }
    return opened;
}

TEST(PagePairs, TheBoardIsReadOnceForEveryPage) {
    if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    if (TestingWindowsProgram()) GTEST_SKIP() << "Linux only: strace counts the calls";
    // Two sizes of run show that the count of opens does not grow with the pages.
    for (int pages : {2, 4}) {
        TempDir board;
        WriteBoard(board.path, SampleBoardFiles());
        std::vector<std::string> arguments;
        for (int page = 0; page < pages; ++page)
            arguments.insert(arguments.end(), {std::to_string(page + 1), "P" + std::to_string(page)});
        // With -f each line may begin with a process number, which the unanchored searches in
        // TimesOpened pass over.
        TracedRun traced =
            UnderStrace({"-f", "-o", board.path + "/trace", "-e", "trace=openat"}, arguments);
        RunResult run = RunProgram(board.path, traced.arguments, traced.options);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        std::string trace = ReadFileBytes(board.path + "/trace");
        for (const char* file : {"Status.Dat", "Laston.Dat", "Zlog.Dat"})
            EXPECT_EQ(TimesOpened(trace, file), 1) << file << " with " << pages << " pages";
    }
}

}  // namespace
