// vantle-board: what it says of a board, and that its status is what vantle's would be.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "board_fixture.h"
#include "windows_program.h"

namespace {

RunOptions Inspector() {
    RunOptions options;
    options.program = TestBoardProgram();
    return options;
}

// The report with "<board>" for the board's directory, as every other host writes it. The
// Windows program names paths with backslashes, which its report doubles, and ends its
// lines in CR LF: they become slashes and LF.
std::string WithoutDirectory(std::string text, const std::string& directory) {
    std::string named = Reported(AsProgramSeesIt(directory));
    for (std::size_t at; (at = text.find(named)) != std::string::npos;)
        text.replace(at, named.size(), "<board>");
    if (!TestingWindowsProgram()) return text;
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "\\\\") == 0) {
            plain += '/';
            ++at;
        } else if (text.compare(at, 2, "\r\n") == 0) {
            plain += '\n';
            ++at;
        } else {
            EXPECT_NE(text[at], '\n') << "a line ends in LF alone at byte " << at;
            plain += text[at];
        }
    }
    return plain;
}

TEST(BoardReport, SampleBoardInFull) {
    std::string board = std::string(VANTLE_EXAMPLES_DIR) + "/board";
    RunResult run = RunProgram(board, {}, Inspector());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(WithoutDirectory(run.out, board),
              ReadFileBytes(std::string(VANTLE_TEST_DIR) + "/golden/board_sample.txt"));
    EXPECT_EQ(run.err, "");
}

TEST(BoardReport, DirectoryAsArgument) {
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    RunResult here = RunProgram(temp.path, {}, Inspector());
    RunResult there = RunProgram("/", {temp.path}, Inspector());
    EXPECT_EQ(there.status, 0);
    EXPECT_EQ(there.out, here.out);
}

// The board's directory is a name like any other: one that holds a terminal's controls
// neither retitles nor clears the terminal of whoever looks at the board.
TEST(BoardReport, ShowsTheBoardsDirectoryAsAName) {
    // A Windows name holds no byte below 32, but the 8-bit controls as characters it may.
    bool windows = TestingWindowsProgram();
    std::string name = windows ? "evil\xC2\x9B"
                                 "2J\x7F"
                               : "evil\x1b]2;PWNED\x07\x1b[2J\x9b"
                                 "2J\xC2\x9B"
                                 "2J";
    std::string shown =
        windows ? "evil\\xc2\\x9b2J\\x7f" : "evil\\x1b]2;PWNED\\x07\\x1b[2J\\x9b2J\\xc2\\x9b2J";
    TempDir temp;
    std::string board = temp.path + "/" + name;
    WriteBoard(board, SampleBoardFiles());
    std::string place = Reported(AsProgramSeesIt(temp.path) + (windows ? "\\" : "/")) + shown;
    RunResult report = RunProgram(board, {}, Inspector());
    EXPECT_EQ(report.status, 0) << report.out;
    EXPECT_EQ(
        report.out.rfind("What vantle reads from the board in " + place + InProgramLines("\n"), 0),
        0u)
        << report.out;
    EXPECT_NE(report.out.find("\nStatus.Dat: " + place), std::string::npos) << report.out;
    RunResult missing = RunProgram(temp.path, {AsProgramSeesIt(board) + "-gone"}, Inspector());
    EXPECT_EQ(missing.status, 3) << missing.err;  // a missing directory, as vantle numbers it
    EXPECT_NE(missing.err.find("vantle-board: cannot enter " + place + "-gone"), std::string::npos)
        << missing.err;
    for (const std::string& text : {report.out, missing.err})
        for (char byte : text)
            EXPECT_TRUE(byte == '\n' || byte == '\r' ||
                        (static_cast<unsigned char>(byte) >= 32 && byte != '\x7f'))
                << text;
}

struct DefectCase {
    const char* what;
    std::function<void(const std::string& board)> breakBoard;
    int status;
    std::string finding;
    // Where the Windows program's finding differs: "{N}" for the system's words for Windows
    // error N, with backslashes as slashes.
    std::string windowsFinding = "";
    int windowsStatus = -1;  // where the Windows program ends otherwise
};

const DefectCase kDefects[] = {
    {"no Status.Dat", [](const std::string& b) { unlink((b + "/Status.Dat").c_str()); }, 2,
     "! open Status.Dat: No such file or directory; vantle ends with error 2 after its "
     "missing-status notice",
     "! open Status.Dat: {2}; vantle ends with error 2 after its missing-status notice"},
    {"Status.Dat cut short", [](const std::string& b) { TruncateFile(b + "/Status.Dat", 5665); },
     100,
     "! read Status.Dat: record 1 is cut short (5665 of 5666 bytes); vantle ends with error 100"},
    {"no Laston.Dat", [](const std::string& b) { unlink((b + "/DATA/Laston.Dat").c_str()); }, 2,
     "! open DATA/Laston.Dat: No such file or directory; vantle ends with error 2",
     "! open DATA/Laston.Dat: {2}; vantle ends with error 2"},
    {"Laston.Dat not whole records",
     [](const std::string& b) { TruncateFile(b + "/DATA/Laston.Dat", 75); }, 100,
     "! read DATA/Laston.Dat: record 2 is cut short (1 of 74 bytes); vantle ends with error 100"},
    {"Zlog.Dat of five days",
     [](const std::string& b) { TruncateFile(b + "/DATA/Zlog.Dat", 5 * 45); }, 100,
     "! read DATA/Zlog.Dat: record 6 is cut short (0 of 45 bytes); vantle ends with error 100"},
    {"Zlog.Dat not whole records",
     [](const std::string& b) { TruncateFile(b + "/DATA/Zlog.Dat", 269); }, 100,
     "! read DATA/Zlog.Dat: record 6 is cut short (44 of 45 bytes); vantle ends with error 100"},
    {"DOS path that fits nowhere",
     [](const std::string& b) {
         EditStatus(b, [](StatusRecord& s) { s.dataPath = "C:\\NONE\\"; });
     },
     3,
     "! open NONE/Laston.Dat: no directory from <board> up holds NONE/; vantle ends with error 3",
     "! open C:/NONE/Laston.Dat: {3}; vantle ends with error 3"},
    {"data path forging a report line",
     [](const std::string& b) {
         EditStatus(b, [](StatusRecord& s) { s.dataPath = "\r\nvantle would write\x1b[2J"; });
     },
     2,
     "! open \\r\\nvantle would write\\x1b[2JLaston.Dat: No such file or directory; vantle "
     "ends with error 2",
     // (the Windows finding is compared with its paths' backslashes as slashes)
     "! open \\r\\nvantle would write\\x1b[2JLaston.Dat: {123}; vantle ends with error 3", 3},
    {"board name length byte above 80",
     [](const std::string& b) { EditFile(b + "/Status.Dat", [](std::string& s) { s[560] = 90; }); },
     0,
     "! Status.Dat boardName: its length byte says 90, above the 80 characters the field holds; "
     "vantle reads 80"},
    // The time (17 columns), a pad that is one space when the name leaves it none, the
    // name (52), the other pad (one space again) and "Date: 12/31/1999" (16), the widest.
    {"board name too long for one screen line",
     [](const std::string& b) {
         EditStatus(b, [](StatusRecord& s) { s.boardName = std::string(52, 'N'); });
     },
     0,
     "! line 2 of the page is up to 87 columns wide, more than the 80 of a caller's screen, "
     "which wraps it"},
    {"board name with control bytes",
     [](const std::string& b) {
         EditFile(b + "/Status.Dat", [](std::string& s) { s[562] = '\x07'; });
     },
     0, "! Status.Dat boardName: holds control bytes; vantle drops them"},
    {"caller name with control bytes",
     [](const std::string& b) {
         EditFile(b + "/DATA/Laston.Dat", [](std::string& laston) { laston[74 * 2 + 5] = '\x1b'; });
     },
     0, "! Laston.Dat record 3 userName: holds control bytes; vantle drops them"},
    {"caller name length byte above 69",
     [](const std::string& b) {
         EditFile(b + "/DATA/Laston.Dat", [](std::string& laston) { laston[4] = 70; });
     },
     0,
     "! Laston.Dat record 1 userName: its length byte says 70, above the 69 characters the field "
     "holds; vantle reads 69"},
    {"history date length byte above 8",
     [](const std::string& b) {
         EditFile(b + "/DATA/Zlog.Dat", [](std::string& zlog) { zlog[45 * 4] = 9; });
     },
     0,
     "! Zlog.Dat day 5 date: its length byte says 9, above the 8 characters the field holds; "
     "vantle reads 8"},
    {"history date with control bytes",
     [](const std::string& b) {
         EditFile(b + "/DATA/Zlog.Dat", [](std::string& zlog) { zlog[45 + 3] = '\x1b'; });
     },
     0, "! Zlog.Dat day 2 date: holds control bytes; vantle shows them as spaces"},
};

class BoardDefect : public testing::TestWithParam<DefectCase> {};

TEST_P(BoardDefect, IsPointedOutAndGivesVantlesStatus) {
    const DefectCase& c = GetParam();
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    c.breakBoard(temp.path);
    RunResult report = RunProgram(temp.path, {}, Inspector());
    bool onWindows = TestingWindowsProgram();
    EXPECT_EQ(report.status, onWindows && c.windowsStatus >= 0 ? c.windowsStatus : c.status);
    std::string text = WithoutDirectory(report.out, temp.path);
    for (char byte : text)  // names are shown, never obeyed
        EXPECT_TRUE(byte == '\n' || static_cast<unsigned char>(byte) >= 32) << report.out;
    bool windows = TestingWindowsProgram() && !c.windowsFinding.empty();
    std::string finding = windows ? WithSystemMessages(c.windowsFinding) : c.finding;
    EXPECT_NE(text.find(finding + "\n"), std::string::npos) << report.out;
    TempDir out;
    RunResult vantle = RunProgram(temp.path, {"1", out.path + "/page"});
    EXPECT_EQ(vantle.status, report.status) << vantle.out;
    // vantle's report and the finding come from the same failure, in the same words.
    std::string prefix = "Runtime error ", at = " at ";
    if (vantle.out.rfind(prefix, 0) == 0) {
        std::string location = vantle.out.substr(prefix.size() + 3 + at.size());
        location = location.substr(0, location.size() - 3);  // ".\r\n"
        EXPECT_NE(report.out.find("! " + location + "; vantle ends with error " +
                                  std::to_string(vantle.status) + InProgramLines("\n")),
                  std::string::npos)
            << report.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BoardDefect, testing::ValuesIn(kDefects),
                         [](const testing::TestParamInfo<DefectCase>& info) {
                             return CaseName(info.param.what);
                         });

// A board's text is code page 437, shown byte by byte; the host's path is the host's text,
// whose characters are shown as they are. In both, a byte that is no character is \xhh and
// every backslash of the text is doubled.
TEST(BoardReport, ShowsBoardTextByteByByteAndTheHostPathAsText) {
    if (TestingWindowsProgram()) GTEST_SKIP() << "Windows makes its own host path; its own test";
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    EditStatus(temp.path, [](StatusRecord& s) { s.dataPath = "Br\xC3\xA4\\xfer\x84\\"; });
    RunResult report = RunProgram(temp.path, {}, Inspector());
    EXPECT_NE(report.out.find("  dataPath     \"Br\\xc3\\xa4\\\\xfer\\x84\\\\\"\n"),
              std::string::npos)
        << report.out;
    EXPECT_NE(report.out.find("as a host path: \"Br\xC3\xA4/xfer\\x84/\"\n"), std::string::npos)
        << report.out;
}

// The words say which callers the page shows, as the page shows them: the file's first
// records, the last of those at the top, whatever their order in time.
TEST(BoardReport, SaysWhichCallersThePageShowsAsThePageDoes) {
    const struct {
        int records;
        std::string words;
        const char* topNumber;  // of the caller on the page's first callers line
    } cases[] = {
        {1, "  1 record; the bulletin shows it\n", " 1201 - "},
        {2, "  2 records; the bulletin shows records 1 and 2, with record 2 at the top\n",
         " 1202 - "},
        {4, "  4 records; the bulletin shows records 1 to 4, with record 4 at the top\n",
         " 1204 - "},
        {5, "  5 records; the bulletin shows records 1 to 4, with record 4 at the top\n",
         " 1204 - "},
    };
    for (const auto& c : cases) {
        TempDir temp;
        WriteBoard(temp.path, SampleBoardFiles());
        TruncateFile(temp.path + "/DATA/Laston.Dat", c.records * 74LL);
        RunResult report = RunProgram(temp.path, {}, Inspector());
        EXPECT_NE(report.out.find(InProgramLines(c.words)), std::string::npos) << c.records << ":\n"
                                                                               << report.out;
        ASSERT_EQ(RunProgram(temp.path, {"4", "page"}).status, 0);
        std::string page = ReadFileBytes(temp.path + "/page");
        std::string top = page.substr(0, page.find("\r\n", page.find("Last Users:")));
        EXPECT_NE(top.find(c.topNumber), std::string::npos) << c.records << ": " << top;
    }
}

// Asked for, the help is the answer, on standard output, written for the host; anything
// else that is no directory is a bad command line, which names the help.
TEST(BoardReport, HelpAndBadCommandLines) {
    bool windows = TestingWindowsProgram();
    std::string program = windows ? "vantle-board.exe" : "vantle-board";
    std::string asking = windows ? "vantle-board /?" : "vantle-board --help";
    std::vector<std::string> asks = {"--help", "-h"};
    if (windows) asks.push_back("/?");
    TempDir temp;
    for (const std::string& ask : asks) {
        RunResult run = RunProgram(temp.path, {ask}, Inspector());
        EXPECT_EQ(run.status, 0) << ask;
        EXPECT_EQ(run.out.rfind(InProgramLines("Usage: " + program + " [DIR]\n"), 0), 0u)
            << ask << ":\n"
            << run.out;
        EXPECT_NE(run.out.find(InProgramLines("\nFor the board in ")), std::string::npos)
            << run.out;
        EXPECT_EQ(run.err, "") << ask;
    }
    const std::vector<std::vector<std::string>> badLines = {{"--verison"}, {"-v"}, {"a", "b"}};
    for (const auto& arguments : badLines) {
        RunResult run = RunProgram(temp.path, arguments, Inspector());
        EXPECT_EQ(run.status, 1) << arguments[0];
        EXPECT_EQ(run.out, "") << arguments[0];
        EXPECT_EQ(run.err.rfind(InProgramLines("Usage: " + program + " [DIR]\n"), 0), 0u)
            << run.err;
        std::string last = InProgramLines("Type " + asking + " for help.\n");
        ASSERT_GE(run.err.size(), last.size());
        EXPECT_EQ(run.err.substr(run.err.size() - last.size()), last) << run.err;
    }
}

// A directory vantle-board cannot enter ends it with the status vantle gives a bulletin in
// that directory: the same cause, the same number.
TEST(BoardReport, ADirectoryItCannotEnterGivesVantlesStatus) {
    struct Case {
        const char* what;
        std::string directory;  // under the board
        int status;
        bool byPermissions = false;  // POSIX only, and as a user whom they stop
    };
    const Case cases[] = {
        {"missing", "AFILES", 3},
        {"missing, and the one above it", "TEXT/AFILES", 3},
        {"a file", "Status.Dat", 3},
        {"refused", "LOCKED", 5, true},
    };
    for (const Case& c : cases) {
        if (c.byPermissions && TestingWindowsProgram()) continue;
        TempDir temp;
        WriteBoard(temp.path, SampleBoardFiles());
        MakeDirectory(temp.path + "/LOCKED");
        chmod((temp.path + "/LOCKED").c_str(), 0);
        RunOptions inspector = Inspector();
        inspector.asUnprivilegedUser = c.byPermissions;
        RunResult report = RunProgram(temp.path, {temp.path + "/" + c.directory}, inspector);
        EXPECT_EQ(report.status, c.status) << c.what << ": " << report.err;
        EXPECT_EQ(report.err.rfind("vantle-board: cannot enter ", 0), 0u) << report.err;
        EXPECT_EQ(report.out, "") << c.what;
        RunOptions vantle;
        vantle.asUnprivilegedUser = c.byPermissions;
        RunResult run = RunProgram(temp.path, {"1", c.directory + "/VANTLE.ANS"}, vantle);
        EXPECT_EQ(run.status, report.status) << c.what << ": " << run.out;
    }
    if (TestingWindowsProgram()) return;
    // Anywhere but on Windows, /? is a directory's name, and there is none of that name.
    TempDir temp;
    EXPECT_EQ(RunProgram(temp.path, {"/?"}, Inspector()).status, 3);
}

TEST(BoardReport, VersionIsVantlesVersion) {
    TempDir temp;
    RunResult inspector = RunProgram(temp.path, {"--version"}, Inspector());
    RunResult vantle = RunProgram(temp.path, {"--version"});
    EXPECT_EQ(inspector.status, 0);
    EXPECT_EQ(inspector.out, InProgramLines("vantle-board " VANTLE_VERSION_FOR_TESTS "\n"));
    EXPECT_EQ(vantle.out, InProgramLines("vantle " VANTLE_VERSION_FOR_TESTS "\n"));
}

}  // namespace

namespace {

// Years of callers: vantle-board lists a hundred and counts the rest, as vantle reads
// only what it shows, and both end the same way on a cut-short last record.
TEST(BoardReport, HugeLastCallersFileIsCountedNotRead) {
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    TruncateFile(temp.path + "/DATA/Laston.Dat", 2000000LL * 74);
    RunResult report = RunProgram(temp.path, {}, Inspector());
    EXPECT_EQ(report.status, 0) << report.out;
    EXPECT_NE(
        report.out.find(InProgramLines("\n  100  number 0, userName \"\"\n  and 1999900 more\n")),
        std::string::npos)
        << report.out.substr(0, 2000);
    EXPECT_LT(report.out.size(), 20000u);

    TruncateFile(temp.path + "/DATA/Laston.Dat", 1LL << 40);  // a terabyte, and not whole
    report = RunProgram(temp.path, {}, Inspector());
    RunResult vantle = RunProgram(temp.path, {"1", "page"});
    EXPECT_EQ(report.status, 100);
    EXPECT_EQ(vantle.status, 100);
}

}  // namespace
