// What an attacker or an unlucky host does to a run: closed streams, limits, odd files and
// hostile bytes in the board. Each case checks the exit status, the one report line, that
// an old bulletin is byte for byte what it was when the run fails (or the page when it
// succeeds), that nothing is left beside it, and that the board's files are unchanged.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "board_fixture.h"
#include "golden.h"

namespace {

const char* const kOldPage = "yesterday's page\r\n";

// A board in a temporary directory, with yesterday's VANTLE.ANS, and the run to make.
struct HostileRun {
    std::string board;
    std::string runIn;  // the directory the run starts in; the board's by default
    std::vector<std::string> arguments = {"1", "VANTLE.ANS"};
    RunOptions options;
    std::string bulletin = "VANTLE.ANS";  // where the page lands, from the board
    std::function<std::string()> page;    // what it holds after a success; the golden page
};

struct HostileCase {
    const char* what;
    std::function<void(HostileRun&)> prepare;
    int status;
    std::string report;  // on standard output
};

void MakeFifo(const std::string& path) {
    unlink(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
}

void Link(const std::string& target, const std::string& path) {
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
}

// `count` directories of 250 letters, one inside the other.
std::string DeepDirectory(int count) {
    std::string path;
    for (int i = 0; i < count; ++i) path += (i == 0 ? "" : "/") + std::string(250, 'd');
    return path;
}

bool CanMountPrivately() {
    static const bool can =
        std::system("unshare -m --propagation private mount --bind / / >/dev/null 2>&1") == 0;
    return can;
}

// Runs the program in a mount namespace of its own, after `mounts` (shell commands run in
// the board's directory), so that the mounts end with the run.
void RunAfterMounts(HostileRun& s, const std::string& mounts) {
    if (!CanMountPrivately())
        GTEST_SKIP() << (RunningAsRoot() ? "this host lets no test make a mount namespace"
                                         : "a mount namespace of its own needs root");
    s.options.program = "/usr/bin/unshare";
    s.options.emulator.clear();  // the script runs the program, through its emulator if any
    std::string script = "set -e; " + mounts + "; exec \"$@\" 1 VANTLE.ANS";
    s.arguments = {"-m", "--propagation", "private", "sh", "-c", script, "sh"};
    for (const std::string& part : TestEmulator()) s.arguments.push_back(part);
    s.arguments.push_back(TestProgram());
    s.page = [] { return ReadGolden("sample_code1.txt"); };
}

const HostileCase kCases[] = {
    {"standard error closed", [](HostileRun& s) { s.options.closed = {2}; }, 0, ""},
    {"standard output and input closed",
     [](HostileRun& s) {
         s.options.closed = {0, 1};
     },
     0, ""},
    {"standard error on a full disk", [](HostileRun& s) { s.options.stderrPath = "/dev/full"; }, 0,
     ""},
    {"file size limit below the page", [](HostileRun& s) { s.options.fileSizeLimit = 2048; }, 101,
     "Runtime error 101 at write VANTLE.ANS: File too large.\r\n"},
    {"Laston.Dat a FIFO without a writer",
     [](HostileRun& s) { MakeFifo(s.board + "/DATA/Laston.Dat"); }, 5,
     "Runtime error 005 at open DATA/Laston.Dat: not a regular file.\r\n"},
    {"Zlog.Dat a FIFO without a writer",
     [](HostileRun& s) { MakeFifo(s.board + "/DATA/Zlog.Dat"); }, 5,
     "Runtime error 005 at open DATA/Zlog.Dat: not a regular file.\r\n"},
    {"Laston.Dat endless",
     [](HostileRun& s) {
         unlink((s.board + "/DATA/Laston.Dat").c_str());
         ASSERT_EQ(symlink("/dev/zero", (s.board + "/DATA/Laston.Dat").c_str()), 0);
     },
     5, "Runtime error 005 at open DATA/Laston.Dat: not a regular file.\r\n"},
    {"Status.Dat a FIFO without a writer", [](HostileRun& s) { MakeFifo(s.board + "/Status.Dat"); },
     5, "Runtime error 005 at open Status.Dat: not a regular file.\r\n"},
    {"data path forging a report line",
     [](HostileRun& s) {
         EditStatus(s.board, [](StatusRecord& status) {
             status.dataPath = "\r\nRuntime error 000 at nothing: fake.\r\n";
         });
     },
     2,
     "Runtime error 002 at open \\r\\nRuntime error 000 at nothing: fake.\\r\\nLaston.Dat: No "
     "such file or directory.\r\n"},
    {"data path holding escapes",
     [](HostileRun& s) {
         EditStatus(s.board, [](StatusRecord& status) { status.dataPath = "DATA/\x1b[2J\x7f/"; });
     },
     3, "Runtime error 003 at open DATA/\\x1b[2J\\x7f/Laston.Dat: No such file or directory.\r\n"},
    {"data path holding 8-bit controls, as bytes and as characters",
     [](HostileRun& s) {
         EditStatus(s.board, [](StatusRecord& status) {
             status.dataPath =
                 "DATA/\x9b"
                 "2J\xC2\x9b"
                 "2J/";
         });
     },
     3,
     "Runtime error 003 at open DATA/\\x9b2J\\xc2\\x9b2J/Laston.Dat: No such file or "
     "directory.\r\n"},
    {"data path holding a NUL",
     [](HostileRun& s) {
         EditStatus(s.board, [](StatusRecord& status) {
             status.dataPath = std::string("DATA/Laston.Dat\0", 16);
         });
     },
     3,
     "Runtime error 003 at open DATA/Laston.Dat\\x00Laston.Dat: the data path holds a NUL "
     "byte.\r\n"},
    {"clock past the year 9999",
     [](HostileRun& s) {
         s.options.environment = {"TZ=UTC", "SOURCE_DATE_EPOCH=67768036191676799"};
     },
     1, ""},
    {"clock in the first second of the year 10000",
     [](HostileRun& s) {
         s.options.environment = {"TZ=UTC", "SOURCE_DATE_EPOCH=253402300800"};
     },
     1, ""},
    {"clock in the last second of the year 9999",
     [](HostileRun& s) {
         s.options.environment = {"TZ=UTC", "SOURCE_DATE_EPOCH=253402300799"};
         s.arguments[0] = "4";
         s.page = [] {
             std::string page = ReadGolden("sample_code4.txt");
             Replace(page, "Time:  9:05:07 pm", "Time: 11:59:59 pm");
             Replace(page, "Date: 3/14/1993", "Date: 12/31/9999");
             return page;
         };
     },
     0, ""},
    {"history date holding an escape",
     [](HostileRun& s) {
         EditFile(s.board + "/DATA/Zlog.Dat", [](std::string& zlog) {
             zlog.replace(0, 9, std::string("\x03\x1b[2J\0\0\0\0", 9));
         });
         s.arguments[0] = "4";
         s.page = [] {
             std::string page = ReadGolden("sample_code4.txt");
             Replace(page, "03/13/93 ", " [2J     ");
             return page;
         };
     },
     0, ""},
    {"bulletin a FIFO nobody reads",
     [](HostileRun& s) {
         MakeFifo(s.board + "/PIPE");
         s.arguments[1] = "PIPE";
     },
     152, "Runtime error 152 at create PIPE: No such device or address.\r\n"},
    {"data path of a drive's root alone",
     [](HostileRun& s) {
         // C: is the board's directory, and the main directory is C:\BBS.
         MakeDirectory(s.board + "/BBS");
         rename((s.board + "/DATA/Laston.Dat").c_str(), (s.board + "/LASTON.DAT").c_str());
         rename((s.board + "/DATA/Zlog.Dat").c_str(), (s.board + "/ZLOG.DAT").c_str());
         WriteFileBytes(s.board + "/BBS/STATUS.DAT", SampleBoardWithDataPath("C:\\").status);
         s.runIn = s.board + "/BBS";
         s.arguments = {"2", "../VANTLE.ANS"};
     },
     0, ""},
    // The board finds its files whatever their case: a page under a board file's name in
    // another case would be found in the file's place on every later run.
    {"bulletin named as Laston.Dat on a board whose file is LASTON.DAT",
     [](HostileRun& s) {
         ASSERT_EQ(
             rename((s.board + "/DATA/Laston.Dat").c_str(), (s.board + "/DATA/LASTON.DAT").c_str()),
             0);
         s.arguments[1] = "DATA/Laston.Dat";
     },
     5, "Runtime error 005 at create DATA/Laston.Dat: is the board's own DATA/LASTON.DAT.\r\n"},
    {"bulletin named as Status.Dat in lower case",
     [](HostileRun& s) { s.arguments[1] = "status.dat"; }, 5,
     "Runtime error 005 at create status.dat: is the board's own Status.Dat.\r\n"},
    {"bulletin link to Zlog.Dat in capitals by a roundabout way",
     [](HostileRun& s) {
         Link("DATA/../DATA/ZLOG.DAT", s.board + "/page");
         s.arguments[1] = "page";
     },
     5, "Runtime error 005 at create page: is the board's own DATA/Zlog.Dat.\r\n"},
    // Where writing the old bulletin in place works, the run works.
    {"bulletin mounted on itself, which cannot be renamed over",
     [](HostileRun& s) { RunAfterMounts(s, "mount --bind VANTLE.ANS VANTLE.ANS"); }, 0, ""},
    {"directory read-only with the bulletin mounted writable",
     [](HostileRun& s) {
         RunAfterMounts(s,
                        "d=$(pwd); mount --bind \"$d\" \"$d\"; mount -o remount,bind,ro \"$d\"; "
                        "cd \"$d\"; mount --bind VANTLE.ANS VANTLE.ANS; "
                        "mount -o remount,bind,rw VANTLE.ANS");
     },
     0, ""},
    {"another user's writable bulletin in a sticky world-writable directory",
     [](HostileRun& s) {
         if (!RunningAsRoot()) GTEST_SKIP() << "only root can run the program as another user";
         ASSERT_EQ(chmod(s.board.c_str(), 01777), 0);
         ASSERT_EQ(chmod((s.board + "/VANTLE.ANS").c_str(), 0666), 0);
         s.options.asUnprivilegedUser = true;
     },
     0, ""},
    // Every name a plain create accepts.
    {"bulletin name of 4094 bytes",
     [](HostileRun& s) {
         std::string name;
         while (name.size() < 4094 - std::string("VANTLE.ANS").size()) name += "./";
         s.arguments[1] = name + "VANTLE.ANS";
         ASSERT_EQ(s.arguments[1].size(), 4094u);
     },
     0, ""},
    {"bulletin through links whose names joined pass PATH_MAX",
     [](HostileRun& s) {
         // Each link is short, and the kernel follows each from its own directory; the
         // names put one after another come to over 5000 bytes.
         std::string deep = DeepDirectory(10), up;
         for (int i = 0; i < 10; ++i) up += "../";
         MakeDirectory(s.board + "/" + deep);
         Link(deep + "/back", s.board + "/chain");
         Link(up + "chain2", s.board + "/" + deep + "/back");
         Link(deep + "/back2", s.board + "/chain2");
         Link(up + "VANTLE.ANS", s.board + "/" + deep + "/back2");
         s.arguments[1] = "chain";
     },
     0, ""},
    {"bulletin link dangling into a missing directory",
     [](HostileRun& s) {
         MakeDirectory(s.board + "/pages");
         Link("gone/VANTLE.ANS", s.board + "/pages/link");
         s.arguments[1] = "pages/link";
     },
     3, "Runtime error 003 at create pages/gone: No such file or directory.\r\n"},
};

class Hostile : public testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, FailsCleanlyOrMakesThePage) {
    if (TestingWindowsProgram())
        GTEST_SKIP() << "POSIX only: descriptors, limits, FIFOs, mounts and POSIX reports";
    const HostileCase& c = GetParam();
    TempDir temp;
    HostileRun setup;
    setup.board = temp.path;
    WriteBoard(temp.path, SampleBoardFiles());
    WriteFileBytes(temp.path + "/VANTLE.ANS", kOldPage);
    c.prepare(setup);
    if (IsSkipped() || HasFatalFailure()) return;
    std::vector<std::string> before = DirectoryEntries(temp.path);
    BoardSnapshot board = SnapshotBoard(temp.path);

    RunResult run =
        RunProgram(setup.runIn.empty() ? temp.path : setup.runIn, setup.arguments, setup.options);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_EQ(run.out, c.report);
    std::string page = ReadFileBytes(temp.path + "/" + setup.bulletin);
    if (c.status != 0)
        EXPECT_EQ(page, kOldPage);
    else
        EXPECT_EQ(page, setup.page ? setup.page()
                                   : ReadGolden("sample_code" + setup.arguments[0] + ".txt"));
    EXPECT_EQ(DirectoryEntries(temp.path), before) << "something was left beside the bulletin";
    EXPECT_TRUE(SnapshotBoard(temp.path) == board) << "the run changed the board's files";
}

INSTANTIATE_TEST_SUITE_P(Cases, Hostile, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                             return CaseName(info.param.what);
                         });

}  // namespace
