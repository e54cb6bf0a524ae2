// What the console shows and how the run ends, before any page is made.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <sstream>

#include "board_fixture.h"

namespace {

// Runs the built program in temporary directories and judges its exit status and the text it
// leaves on standard output and standard error. A test writes the sample board when the run needs
// one, may damage it, calls RunProgram with arguments and options, and compares the result.
// Expected text passes through InProgramLines where the Windows program can be the one tested. Two
// tables, kJournalCases and kLineEndCases, put many kinds of run through one set of checks; their
// rows carry a prepare step that must come after WriteBoard and before the run.
const char* const kUsageLine = "The correct command line parameters for Vantle are:";

TEST(UsageScreen, BadCommandLinesShowItAndExitOne) {
    // The rows cover too few and too many arguments, codes outside 1 to 4, codes that are not
    // plain whole numbers, and an empty name. 65537 is 65536 + 1, so a code cut to 16 bits would
    // pass as 1.
    const std::vector<std::vector<std::string>> badLines = {
        {},          {"1"},        {"1", "a", "b"}, {"0", "a"}, {"5", "a"},     {"-1", "a"},
        {"2x", "a"}, {"2.0", "a"}, {"x", "a"},      {"", "a"},  {"65537", "a"}, {"1", ""}};
    for (const auto& arguments : badLines) {
        // A fresh directory for each row keeps a file "a" made by one run from being blamed on the
        // next.
        TempDir temp;
        WriteBoard(temp.path, SampleBoardFiles());
        RunResult run = RunProgram(temp.path, arguments);
        std::string shown;
        // The quotes make an empty argument visible: the last row reads '1' '' in a failure
        // message.
        for (const std::string& argument : arguments) shown += "'" + argument + "' ";
        EXPECT_EQ(run.status, 1) << shown;
        // rfind with position 0 can match only at the start, so a result of 0 means "begins with";
        // find would also accept the line further down.
        EXPECT_EQ(run.err.rfind(kUsageLine, 0), 0u) << shown;  // no banner off a terminal
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_FALSE(FileExists(temp.path + "/a")) << shown;
        // The board's screen ends where the help is, as this host types it.
        std::string help =
            InProgramLines(TestingWindowsProgram() ? "Type vantle /? for help.\n"
                                                   : "Type vantle --help for help.\n");
        // This has to stop the test before the next line: the sizes are unsigned, so a shorter
        // text would wrap the subtraction and make substr throw.
        ASSERT_GE(run.err.size(), help.size()) << shown;
        EXPECT_EQ(run.err.substr(run.err.size() - help.size()), help) << shown;
    }
}

// Asked for, the help is the answer: on standard output, written for the host the program
// runs on, and not the usage screen a bad command line gets.
TEST(Help, OnStandardOutputWrittenForTheHost) {
    // No board is written here, so the help has to come without a Status.Dat to read.
    TempDir temp;
    bool windows = TestingWindowsProgram();
    std::vector<std::string> asks = {"--help", "-h"};
    if (windows) asks.push_back("/?");
    std::string usage =
        windows ? "Usage: vantle.exe CODE BULLETIN [CODE BULLETIN]...\n" : "Usage: vantle CODE BULLETIN [CODE BULLETIN]...\n";
    std::string example =
        windows ? "\n  cd /d C:\\BBS && C:\\BBS\\vantle\\vantle.exe 1 AFILES\\VANTLE.ANS\n"
                : "\n  cd /srv/bbs && vantle 1 AFILES/VANTLE.ANS\n";
    for (const std::string& help : asks) {
        RunResult run = RunProgram(temp.path, {help});
        EXPECT_EQ(run.status, 0) << help;
        EXPECT_EQ(run.out.rfind(InProgramLines(usage), 0), 0u) << help << ":\n" << run.out;
        EXPECT_NE(run.out.find(InProgramLines(example)), std::string::npos) << help << ":\n"
                                                                            << run.out;
        EXPECT_EQ(run.out.find(kUsageLine), std::string::npos) << help;
        EXPECT_EQ(run.err, "") << help;
    }
    if (windows) return;
    // Anywhere but on Windows, /? is one argument of two, a bad command line.
    RunResult run = RunProgram(temp.path, {"/?"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind(kUsageLine, 0), 0u);
}

// The usage screen keeps its own example line, made from where the program is.
TEST(UsageScreen, ExampleLineNamesTheProgramsDirectory) {
    TempDir temp;
    std::string binary = AsProgramSeesIt(TestProgram());
    std::string separator = TestingWindowsProgram() ? "\\" : "/";
    // With no separator in the path, rfind gives npos, and npos + 1 wraps to 0, which takes the
    // whole path as the file name.
    std::string fileName = binary.substr(binary.rfind(separator) + 1);
    // The order matters: the path is cut to 60 characters first, and the file name's length is
    // taken off what remains. A 40-character path ending in "/vantle" leaves its true directory of
    // 33, but one of 70 leaves 60 - 7 = 53 characters, not the 63 of its directory.
    std::string directory = binary.substr(0, std::min<std::size_t>(binary.size(), 60));
    // The inner min keeps the unsigned subtraction from wrapping when the file name is as long as
    // the cut path; the directory is then empty.
    directory =
        directory.substr(0, directory.size() - std::min(directory.size(), fileName.size() + 1));
    // A code without a name is a bad command line, which is what brings up the usage screen.
    RunResult run = RunProgram(temp.path, {"1"});
    EXPECT_NE(run.err.find(InProgramLines("\n" + directory + "> Vantle 1 " + directory + separator +
                                          "Afiles" + separator + "Vantle.ANS\n")),
              std::string::npos)
        << run.err;
}

TEST(Version, OneLineOnStandardOutput) {
    TempDir temp;
    RunResult run = RunProgram(temp.path, {"--version"});
    EXPECT_EQ(run.status, 0);
    // The pieces join as adjacent string literals, so VANTLE_VERSION_FOR_TESTS has to be a
    // literal, not a variable.
    EXPECT_EQ(run.out, InProgramLines("vantle " VANTLE_VERSION_FOR_TESTS "\n"));
    EXPECT_EQ(run.err, "");
}

// A successful run from cron says nothing, so cron mails only when something failed.
TEST(Banner, NothingAtAllWhereNobodyIsLooking) {
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    RunResult run = RunProgram(temp.path, {"1", "page"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

TEST(Banner, TheOnlyConsoleOutputOfASuccessfulRunOnATerminal) {
    if (TestingWindowsProgram()) GTEST_SKIP() << "POSIX only: a pseudo-terminal";
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    RunOptions options;
    options.stderrIsTerminal = true;
    // Added last, because the second run below takes it off again with pop_back; an entry added
    // after it would be removed in its place.
    options.environment.push_back("NO_COLOR=1");
    RunResult run = RunProgram(temp.path, {"1", "page"}, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    // Only the number of line feeds is fixed here, so the banner's wording can change but not its
    // height.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 5);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
    ASSERT_GE(run.err.size(), 3u);
    EXPECT_EQ(run.err.substr(run.err.size() - 3), "]\n\n");  // the rule, then the empty line

    options.environment.pop_back();  // in colour, cleared first
    run = RunProgram(temp.path, {"1", "page"}, options);
    // These sequences reset the attributes, clear the screen and move the cursor home; they must
    // come before any other output.
    EXPECT_EQ(run.err.rfind("\x1b[0m\x1b[2J\x1b[H", 0), 0u);
}

// Under systemd, the report is an error in the journal and everything else is info.
TEST(Journal, PrioritiesOnlyWhereJournalStreamNamesTheStream) {
    if (TestingWindowsProgram()) GTEST_SKIP() << "Linux only: systemd's journal";
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    // A missing data file gives a run that fails with a report, the output that should carry the
    // error priority.
    unlink((temp.path + "/DATA/Laston.Dat").c_str());
    RunOptions journal;
    journal.outputIsJournal = true;
    RunResult run = RunProgram(temp.path, {"1", "page"}, journal);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out,
              "<3>Runtime error 002 at open DATA/Laston.Dat: No such file or directory.\r\n");
    // The same damaged board without the journal: the report must lose its prefix and nothing
    // else, so the prefix depends on the stream and not on the failure.
    run = RunProgram(temp.path, {"1", "page"});
    EXPECT_EQ(run.out, "Runtime error 002 at open DATA/Laston.Dat: No such file or directory.\r\n");

    run = RunProgram(temp.path, {"--version"}, journal);
    EXPECT_EQ(run.out, "<6>vantle " VANTLE_VERSION_FOR_TESTS "\n");
    run = RunProgram(temp.path, {"--help"}, journal);
    EXPECT_EQ(run.out.rfind("<6>Usage: vantle CODE BULLETIN [CODE BULLETIN]...\n", 0), 0u);
    // A line with its priority reads "\n<6>More in", so finding "\nMore in" means that only the
    // first line was marked.
    EXPECT_EQ(run.out.find("\nMore in"), std::string::npos) << "a line without its priority";
}

// Both streams on the journal, as systemd connects a service: every line a run writes
// carries one priority, an error for everything of a run that fails, so that
// `journalctl -p err` shows each failed night whole and nothing of the others.
struct JournalCase {
    // Also the source of the test's name through CaseName, so no two rows may come out with the
    // same name.
    const char* what;
    // Called for every row, so a row with nothing to change gives a lambda that does nothing;
    // calling an empty std::function would throw.
    std::function<void(const std::string& board)> prepare;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    int status;
    std::string priority;  // at the head of every line; none when nothing is written
    std::string shown;     // some of the text, without the priorities
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// JournalCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const JournalCase& c, std::ostream* out) { *out << c.what; }

// Rows of both tables copy this while the file's globals are initialized, which happens from top
// to bottom, so it must stay above them.
const std::vector<std::string> kFixedClock = {"TZ=UTC", "SOURCE_DATE_EPOCH=732143107"};

// The file goes first, since a directory cannot be made under a name in use. A directory fails to
// open as a file for root as well, where permission bits would not stop it.
void StatusDatIsADirectory(const std::string& board) {
    unlink((board + "/Status.Dat").c_str());
    MakeDirectory(board + "/Status.Dat");
}

// Each row has room for one piece of text, so the unopenable Status.Dat appears twice: once for
// the notice, once for the report. The second text starts at the notice's last word and runs over
// an empty line into the report, which fixes their order on the shared stream.
const JournalCase kJournalCases[] = {
    {"a successful run writes nothing",
     [](const std::string&) {},
     {"1", "page"},
     kFixedClock,
     0,
     "",
     ""},
    {"a failed run's report",
     [](const std::string& board) { unlink((board + "/DATA/Laston.Dat").c_str()); },
     {"1", "page"},
     kFixedClock,
     2,
     "<3>",
     "Runtime error 002 at open DATA/Laston.Dat: No such file or directory.\r\n"},
    {"a board file cut short",
     [](const std::string& board) { TruncateFile(board + "/Status.Dat", 5665); },
     {"1", "page"},
     kFixedClock,
     100,
     "<3>",
     "Runtime error 100 at "},
    {"the missing-status notice",
     [](const std::string& board) { unlink((board + "/Status.Dat").c_str()); },
     {"1", "page"},
     kFixedClock,
     2,
     "<3>",
     "Vantle could not find the Status.Dat file in the\n"},
    {"the notice for a Status.Dat that cannot be opened",
     StatusDatIsADirectory,
     {"1", "page"},
     kFixedClock,
     5,
     "<3>",
     "please run Vantle in your Main BBS directory\n"},
    {"the report after the notice, for a Status.Dat that cannot be opened",
     StatusDatIsADirectory,
     {"1", "page"},
     kFixedClock,
     5,
     "<3>",
     "directory\n\nRuntime error 005 at open Status.Dat: Is a directory.\r\n"},
    {"the usage screen for a bad command line",
     [](const std::string&) {},
     {"5", "page"},
     kFixedClock,
     1,
     "<3>",
     kUsageLine},
    {"the usage screen for no arguments",
     [](const std::string&) {},
     {},
     kFixedClock,
     1,
     "<3>",
     "\nCapitalization does not matter\n"},
    {"a clock that is refused",
     [](const std::string&) {},
     {"1", "page"},
     {"SOURCE_DATE_EPOCH=yesterday"},
     1,
     "<3>",
     "SOURCE_DATE_EPOCH must be"},
    {"the help asked for",
     [](const std::string&) {},
     {"--help"},
     kFixedClock,
     0,
     "<6>",
     "\nMore in vantle(1) and the README in /usr/share/doc/vantle, or share/doc/vantle\n"
     "under the prefix it was installed to from the sources (/usr/local, ~/.local).\n"},
    {"the version",
     [](const std::string&) {},
     {"--version"},
     kFixedClock,
     0,
     "<6>",
     "vantle " VANTLE_VERSION_FOR_TESTS "\n"},
};

class JournalPriority : public testing::TestWithParam<JournalCase> {};

TEST_P(JournalPriority, EveryLineOfTheRunCarriesItsOutcome) {
    if (TestingWindowsProgram()) GTEST_SKIP() << "Linux only: systemd's journal";
    const JournalCase& c = GetParam();
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    // After WriteBoard, because the steps remove, shorten or replace files that must already be
    // there.
    c.prepare(temp.path);
    RunOptions journal;
    journal.environment = c.environment;
    journal.outputIsJournal = true;
    // Standard error joins standard output, so run.out holds both in the order written and run.err
    // must be empty.
    journal.errorIsOutput = true;
    RunResult run = RunProgram(temp.path, c.arguments, journal);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_EQ(run.err, "");
    // An empty priority marks a run that must be silent; it returns here because the checks below
    // need text.
    if (c.priority.empty()) {
        EXPECT_EQ(run.out, "");
        return;
    }
    // ASSERT rather than EXPECT: back() on an empty string is undefined.
    ASSERT_FALSE(run.out.empty());
    // Checked apart from the loop, since getline returns a last line without its line feed just
    // like a complete one.
    EXPECT_EQ(run.out.back(), '\n') << "a line left without its end";
    std::string text;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.rfind(c.priority, 0), 0u) << "'" << line << "'";
        // The min keeps substr in range for a line shorter than the priority: "<3" gives an empty
        // rest instead of an exception.
        std::string rest = line.substr(std::min(line.size(), c.priority.size()));
        // A line marked twice, such as "<3><6>text", would leave "<6>text" here.
        EXPECT_NE(rest.rfind('<', 0), 0u) << "a second priority: '" << line << "'";
        // getline removes only the line feed, so a report keeps its CR and gets its LF back; the
        // "\r\n" in a row's text still matches.
        text += rest + "\n";
    }
    EXPECT_NE(text.find(c.shown), std::string::npos) << text;
}

// GoogleTest allows only letters, digits and underscores in these names, so the rows' descriptions
// cannot be used as they stand.
INSTANTIATE_TEST_SUITE_P(Runs, JournalPriority, testing::ValuesIn(kJournalCases),
                         [](const testing::TestParamInfo<JournalCase>& info) {
                             return CaseName(info.param.what);
                         });

TEST(StatusMissing, NoticeAndTheOpensErrorNumber) {
    TempDir temp;
    // There is a bulletin but no board, so the last check can show that a failed run leaves the
    // old page alone.
    WriteFileBytes(temp.path + "/VANTLE.ANS", "old page");
    RunResult run = RunProgram(temp.path, {"1", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Vantle could not find the Status.Dat file in the"), std::string::npos);
    EXPECT_NE(run.err.find("please run Vantle in your Main BBS directory"), std::string::npos);
    // A missing Status.Dat gets the notice alone; the report on standard output belongs to one
    // that is there but will not open.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFileBytes(temp.path + "/VANTLE.ANS"), "old page");
}

// A Status.Dat that is there but cannot be opened gets the notice and then the report, whose
// cause the notice would hide.
TEST(StatusMissing, UnopenableStatusIsAccessRefused) {
    TempDir temp;
    MakeDirectory(temp.path + "/Status.Dat");
    RunResult run = RunProgram(temp.path, {"1", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 5);
    EXPECT_NE(run.err.find("could not find the Status.Dat"), std::string::npos);
    // Only the start is compared for every host, because the words for the cause differ; the full
    // line is checked below for the other programs.
    EXPECT_EQ(run.out.rfind("Runtime error 005 at open Status.Dat: ", 0), 0u) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    if (!TestingWindowsProgram()) {
        EXPECT_EQ(run.out, "Runtime error 005 at open Status.Dat: Is a directory.\r\n");
    }

    if (TestingWindowsProgram()) return;  // POSIX only from here: permissions
    TempDir locked;
    WriteBoard(locked.path, SampleBoardFiles());
    chmod((locked.path + "/Status.Dat").c_str(), 0);
    RunOptions options;
    // Mode 0 does not stop root from reading, so the run has to give up such rights for the open
    // to fail.
    options.asUnprivilegedUser = true;
    run = RunProgram(locked.path, {"1", "/dev/null"}, options);
    EXPECT_EQ(run.status, 5);
    EXPECT_NE(run.err.find("could not find the Status.Dat"), std::string::npos);
    EXPECT_EQ(run.out, "Runtime error 005 at open Status.Dat: Permission denied.\r\n");
}

TEST(Clock, MalformedSourceDateEpochIsRefused) {
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    RunOptions options;
    options.environment = {"SOURCE_DATE_EPOCH=yesterday"};
    RunResult run = RunProgram(temp.path, {"1", "page"}, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("SOURCE_DATE_EPOCH"), std::string::npos);
    EXPECT_FALSE(FileExists(temp.path + "/page"));
}

// Everything either program writes ends its lines as the host does: in CR LF on Windows,
// whose programs take a line feed alone for no line end; elsewhere in LF, but for the
// report line, whose CR LF is the board's own.
struct LineEndCase {
    const char* what;
    // Chooses vantle-board in place of the program that RunOptions names by default.
    bool boardProgram;
    std::function<void(const std::string& board)> prepare;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

// Each row must make its program print something; a successful page run is not here because it is
// silent.
const LineEndCase kLineEndCases[] = {
    {"the usage screen", false, [](const std::string&) {}, {"5", "page"}, kFixedClock},
    {"the help", false, [](const std::string&) {}, {"--help"}, kFixedClock},
    {"the version", false, [](const std::string&) {}, {"--version"}, kFixedClock},
    {"the notice and report for a Status.Dat that cannot be opened",
     false,
     StatusDatIsADirectory,
     {"1", "page"},
     kFixedClock},
    {"the report of a failed run",
     false,
     [](const std::string& board) { unlink((board + "/DATA/Zlog.Dat").c_str()); },
     {"1", "page"},
     kFixedClock},
    {"a clock that is refused",
     false,
     [](const std::string&) {},
     {"1", "page"},
     {"SOURCE_DATE_EPOCH=yesterday"}},
    {"vantle-board's report", true, [](const std::string&) {}, {}, kFixedClock},
    {"vantle-board's usage", true, [](const std::string&) {}, {"-x"}, kFixedClock},
    {"vantle-board's version", true, [](const std::string&) {}, {"--version"}, kFixedClock},
    {"vantle-board's failure", true, [](const std::string&) {}, {"gone"}, kFixedClock},
};

TEST(LineEnds, EveryLineEndsAsTheHostEndsLines) {
    bool windows = TestingWindowsProgram();
    for (const LineEndCase& c : kLineEndCases) {
        TempDir temp;
        WriteBoard(temp.path, SampleBoardFiles());
        c.prepare(temp.path);
        RunOptions options;
        if (c.boardProgram) options.program = TestBoardProgram();
        options.environment = c.environment;
        RunResult run = RunProgram(temp.path, c.arguments, options);
        // A run that printed nothing would pass the loops below without a single check.
        ASSERT_FALSE(run.out.empty() && run.err.empty()) << c.what;
        for (const std::string& text : {run.out, run.err}) {
            if (text.empty()) continue;
            EXPECT_EQ(text.back(), '\n') << c.what << ": a line left without its end";
            // Each pass takes the text up to the next line feed and starts again after it.
            // "a\r\nb\r\n" gives "a\r" from 0 and "b\r" from 3; the search from 6 finds nothing
            // and ends the loop.
            for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
                 start = end + 1) {
                std::string line = text.substr(start, end - start);
                bool crlf = !line.empty() && line.back() == '\r';
                bool report = line.rfind("Runtime error ", 0) == 0;
                // Equality checks both directions: off Windows, a stray CR on an ordinary line
                // fails just as a report without one does.
                EXPECT_EQ(crlf, windows || report) << c.what << ": '" << line << "'";
            }
        }
    }
}

}  // namespace
