// Runs that fail: the report, the exit status, and what is left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>

#include "board_fixture.h"
#include "golden.h"
#include "windows_program.h"

namespace {

// One way for a run to fail: what is done to a fresh sample board, the bulletin asked for, and the
// outcome expected. breakBoard runs before yesterday's page is written, so a case cannot use it to
// alter that page.
struct FailureCase {
    const char* what;
    std::function<void(const std::string& board)> breakBoard;
    std::string bulletin;  // as given on the command line, in the board's directory
    int status;
    std::string report;
    // Failures at Status.Dat or at creating the bulletin come too early for the banner. /dev/full
    // can be created and fails only when written, so its case expects the banner.
    bool banner;  // a failure after the bulletin was set up shows the banner first
    // The Windows program's report: "{N}" stands for the system's words for Windows error N.
    std::string windows;
};

// These two are markers, compared by value with FailureCase::windows: the first makes the Windows
// program answer to the report field, the second skips the case there. They must stay above
// kFailures, because objects in one source file are initialised in order and the table copies
// them.
const std::string kSameOnWindows = "the same report";
const std::string kPosixOnly = "";

// The path is stored exactly as given, with no separator added. The case with "DATA" depends on
// that: the program joins it to the file name and looks for DATALaston.Dat.
void SetDataPath(const std::string& board, const std::string& dataPath) {
    EditStatus(board, [&](StatusRecord& status) { status.dataPath = dataPath; });
}

// The sizes decide which record is reported. Laston.Dat has records of 74 bytes: 75 bytes leave 1
// byte of record 2, and 74 * 9 + 73 leave 73 bytes of record 10. Zlog.Dat has records of 45 bytes
// and must hold six: 269 is 5 * 45 + 44, so record 6 has 44 bytes, and 225 is exactly five
// records, so record 6 has 0. Whole records are therefore enough for Laston.Dat but not for
// Zlog.Dat.
const FailureCase kFailures[] = {
    {"Status.Dat one byte short",
     [](const std::string& board) { TruncateFile(board + "/Status.Dat", 5665); }, "VANTLE.ANS", 100,
     "Runtime error 100 at read Status.Dat: record 1 is cut short (5665 of 5666 bytes).\r\n", false,
     kSameOnWindows},
    {"bulletin in a missing directory", [](const std::string&) {}, "nowhere/VANTLE.ANS", 3,
     "Runtime error 003 at create nowhere/VANTLE.ANS: No such file or directory.\r\n", false,
     "Runtime error 003 at create nowhere/VANTLE.ANS: {3}.\r\n"},
    {"bulletin under a file",
     [](const std::string& board) { WriteFileBytes(board + "/plain", ""); }, "plain/VANTLE.ANS", 3,
     "Runtime error 003 at create plain/VANTLE.ANS: Not a directory.\r\n", false,
     "Runtime error 003 at create plain/VANTLE.ANS: {3}.\r\n"},
    {"bulletin name is a directory",
     [](const std::string& board) { MakeDirectory(board + "/pages"); }, "pages", 5,
     "Runtime error 005 at create pages: Is a directory.\r\n", false, kSameOnWindows},
    {"bulletin component too long", [](const std::string&) {}, std::string(256, 'b'), 3,
     "Runtime error 003 at create " + std::string(256, 'b') + ": File name too long.\r\n", false,
     "Runtime error 003 at create " + std::string(256, 'b') + ": {206}.\r\n"},
    {"bulletin on a full disk", [](const std::string&) {}, "/dev/full", 101,
     "Runtime error 101 at write /dev/full: No space left on device.\r\n", true, kPosixOnly},
    {"Laston.Dat missing",
     [](const std::string& board) { unlink((board + "/DATA/Laston.Dat").c_str()); }, "VANTLE.ANS",
     2, "Runtime error 002 at open DATA/Laston.Dat: No such file or directory.\r\n", true,
     "Runtime error 002 at open DATA/Laston.Dat: {2}.\r\n"},
    {"Laston.Dat cut short",
     [](const std::string& board) { TruncateFile(board + "/DATA/Laston.Dat", 75); }, "VANTLE.ANS",
     100, "Runtime error 100 at read DATA/Laston.Dat: record 2 is cut short (1 of 74 bytes).\r\n",
     true, kSameOnWindows},
    {"Laston.Dat cut short after many records",
     [](const std::string& board) { TruncateFile(board + "/DATA/Laston.Dat", 74 * 9 + 73); },
     "VANTLE.ANS", 100,
     "Runtime error 100 at read DATA/Laston.Dat: record 10 is cut short (73 of 74 bytes).\r\n",
     true, kSameOnWindows},
    {"Laston.Dat is a directory",
     [](const std::string& board) {
         // The file has to go first, since a directory cannot be made under a name already in use.
         unlink((board + "/DATA/Laston.Dat").c_str());
         MakeDirectory(board + "/DATA/Laston.Dat");
     },
     "VANTLE.ANS", 5, "Runtime error 005 at open DATA/Laston.Dat: Is a directory.\r\n", true,
     kSameOnWindows},
    {"data directory missing", [](const std::string& board) { SetDataPath(board, "ARCHIVE/"); },
     "VANTLE.ANS", 3,
     "Runtime error 003 at open ARCHIVE/Laston.Dat: No such file or directory.\r\n", true,
     "Runtime error 003 at open ARCHIVE/Laston.Dat: {3}.\r\n"},
    {"data path without its separator",
     [](const std::string& board) { SetDataPath(board, "DATA"); }, "VANTLE.ANS", 2,
     "Runtime error 002 at open DATALaston.Dat: No such file or directory.\r\n", true,
     "Runtime error 002 at open DATALaston.Dat: {2}.\r\n"},
    {"Zlog.Dat missing",
     [](const std::string& board) { unlink((board + "/DATA/Zlog.Dat").c_str()); }, "VANTLE.ANS", 2,
     "Runtime error 002 at open DATA/Zlog.Dat: No such file or directory.\r\n", true,
     "Runtime error 002 at open DATA/Zlog.Dat: {2}.\r\n"},
    {"Zlog.Dat one byte short of six days",
     [](const std::string& board) { TruncateFile(board + "/DATA/Zlog.Dat", 269); }, "VANTLE.ANS",
     100, "Runtime error 100 at read DATA/Zlog.Dat: record 6 is cut short (44 of 45 bytes).\r\n",
     true, kSameOnWindows},
    {"Zlog.Dat of five days",
     [](const std::string& board) { TruncateFile(board + "/DATA/Zlog.Dat", 225); }, "VANTLE.ANS",
     100, "Runtime error 100 at read DATA/Zlog.Dat: record 6 is cut short (0 of 45 bytes).\r\n",
     true, kSameOnWindows},
};

class FailedRun : public testing::TestWithParam<FailureCase> {};

// Each case gets its own temporary board, so the damage done by one cannot reach another.
TEST_P(FailedRun, ReportsAndLeavesTheOldBulletinAndTheBoardAsTheyWere) {
    const FailureCase& c = GetParam();
    bool windows = TestingWindowsProgram();
    if (windows && c.windows == kPosixOnly) GTEST_SKIP() << "POSIX only";
    // The conditional binds more loosely than ||, so this reads as (not Windows, or marked the
    // same) ? c.report : the Windows text with its {N} filled in.
    std::string report =
        !windows || c.windows == kSameOnWindows ? c.report : WithSystemMessages(c.windows);
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    c.breakBoard(temp.path);
    // This has to come before the listings below, which would otherwise lack VANTLE.ANS and differ
    // after the run. Where the case names another bulletin, the old page is a bystander that must
    // survive too.
    WriteFileBytes(temp.path + "/VANTLE.ANS", "yesterday's page\r\n");
    // The listings catch names added or removed, such as a half-made page; the snapshot catches
    // changes to the board's files themselves. All three are taken after breakBoard, so the damage
    // counts as the starting state.
    std::vector<std::string> before = DirectoryEntries(temp.path);
    std::vector<std::string> dataBefore = DirectoryEntries(temp.path + "/DATA");
    BoardSnapshot board = SnapshotBoard(temp.path);

    RunOptions onTerminal;  // where the banner is shown, so that its place can be seen
    onTerminal.stderrIsTerminal = true;
    // NO_COLOR is the common request to leave out colour codes, which lets the banner be looked
    // for below as plain text.
    onTerminal.environment.push_back("NO_COLOR=1");
    RunResult run = RunProgram(temp.path, {"1", c.bulletin}, onTerminal);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, report);
    // Comparing with c.banner checks both ways: a banner shown too early fails the case just as a
    // missing one does.
    EXPECT_EQ(run.err.find("[-*-*") != std::string::npos, c.banner) << run.err;
    EXPECT_EQ(ReadFileBytes(temp.path + "/VANTLE.ANS"), "yesterday's page\r\n");
    EXPECT_EQ(DirectoryEntries(temp.path), before);  // nothing half made is left
    EXPECT_EQ(DirectoryEntries(temp.path + "/DATA"), dataBefore);
    EXPECT_TRUE(SnapshotBoard(temp.path) == board) << "the run changed the board's files";
}

// GoogleTest needs names that are unique within the suite, so two rows must not have descriptions
// that CaseName turns into the same name.
INSTANTIATE_TEST_SUITE_P(Cases, FailedRun, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             return CaseName(info.param.what);
                         });

TEST(BoardFiles, AreNeverWritten) {
    if (TestingWindowsProgram())
        GTEST_SKIP() << "POSIX only: permissions, and a user to lose them as";
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    // Read-only files in read-only directories: readable is all the program needs.
    for (const char* file : {"/Status.Dat", "/DATA/Laston.Dat", "/DATA/Zlog.Dat"})
        chmod((temp.path + file).c_str(), 0444);
    // Mode 0555 still lets the directory be searched and its files opened, but nothing can be
    // created, renamed or removed in it.
    chmod((temp.path + "/DATA").c_str(), 0555);
    BoardSnapshot before = SnapshotBoard(temp.path);
    TempDir out;
    // The page goes to a separate directory, open to everyone because the unprivileged user need
    // not own it.
    chmod(out.path.c_str(), 0777);
    RunOptions options;
    // Root is not held back by permission bits, so a run as root would succeed whatever the modes
    // say and prove nothing about them.
    options.asUnprivilegedUser = true;
    for (int code = 1; code <= 4; ++code) {
        RunResult run = RunProgram(temp.path, {std::to_string(code), out.path + "/page"}, options);
        EXPECT_EQ(run.status, 0) << run.out;
    }
    EXPECT_TRUE(SnapshotBoard(temp.path) == before) << "the runs changed the board's files";
    // Equal snapshots alone could both be wrong in the same way; this ties the first entry to the
    // bytes Status.Dat was written with.
    EXPECT_EQ(SnapshotBoard(temp.path).contents[0], SampleBoardFiles().status);
}

TEST(BoardFiles, EmptyLastCallersIsNoError) {
    TempDir temp;
    BoardFiles files = SampleBoardFiles();
    // Zero bytes are zero whole records, so nothing is cut short. An empty file differs here from
    // a missing one, which ends the run with error 2.
    files.laston.clear();
    WriteBoard(temp.path, files);
    RunResult run = RunProgram(temp.path, {"4", "page"});
    EXPECT_EQ(run.status, 0) << run.out;
}

TEST(BoardFiles, PipesAndSocketsAreNotRecordFiles) {
    if (TestingWindowsProgram()) GTEST_SKIP() << "POSIX only: FIFOs and sockets";
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    std::string laston = temp.path + "/DATA/Laston.Dat";
    unlink(laston.c_str());
    ASSERT_EQ(mkfifo(laston.c_str(), 0644), 0);
    // On Linux, opening a FIFO for both reading and writing returns at once without a peer. The
    // descriptor must stay open until the run has ended, or a plain open for reading could block
    // for good.
    int writer = open(laston.c_str(), O_RDWR);  // so that the run's open does not wait
    RunResult run = RunProgram(temp.path, {"1", "page"});
    close(writer);
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out, "Runtime error 005 at open DATA/Laston.Dat: not a regular file.\r\n");

    // bind creates the socket's file itself and fails if the name exists, so the FIFO is removed
    // first.
    unlink(laston.c_str());
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array. The strict comparison leaves a byte for the ending zero,
    // which copy does not write and which comes from address{}. A temporary directory with too
    // long a path stops the test here.
    ASSERT_LT(laston.size(), sizeof address.sun_path);
    laston.copy(address.sun_path, laston.size());
    // Binding is enough to put a socket in the file's place; nothing listens or connects, as the
    // run is judged by the file's type.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    run = RunProgram(temp.path, {"1", "page"});
    close(listener);
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out, "Runtime error 005 at open DATA/Laston.Dat: not a regular file.\r\n");
}

// The console is not the job: a banner nobody reads still leaves the page made.
TEST(Console, ClosedStandardErrorStillMakesThePage) {
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    WriteFileBytes(temp.path + "/VANTLE.ANS", "old page");
    RunOptions options;
    options.stderrIsClosedPipe = true;
    // Unlike the failed runs, this one must replace the old page, although what it writes to
    // standard error cannot be delivered.
    RunResult run = RunProgram(temp.path, {"4", "VANTLE.ANS"}, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFileBytes(temp.path + "/VANTLE.ANS"), ReadGolden("sample_code4.txt"));
    // The full listing also shows that no temporary file stays behind after a successful run.
    EXPECT_EQ(DirectoryEntries(temp.path),
              (std::vector<std::string>{"DATA", "Status.Dat", "VANTLE.ANS"}));
}

// Two million callers: the first four are shown, and a cut-short last record still fails.
TEST(BoardFiles, HugeLastCallersFile) {
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    std::string laston = temp.path + "/DATA/Laston.Dat";
    ASSERT_EQ(truncate(laston.c_str(), 2000000LL * 74), 0);  // sparse: zero records after five
    RunResult run = RunProgram(temp.path, {"4", "page"});
    ASSERT_EQ(run.status, 0) << run.out;
    // A sample caller on the page shows that the zero records added at the end were not taken for
    // the callers to show.
    EXPECT_NE(ReadFileBytes(temp.path + "/page").find("Last Users:  1204 - Delta User"),
              std::string::npos);

    // 2000000 * 74 + 10 bytes are 2000000 whole records and 10 bytes of the next, hence record
    // 2000001 in the report. The run fails although the callers it would show are intact.
    ASSERT_EQ(truncate(laston.c_str(), 2000000LL * 74 + 10), 0);
    run = RunProgram(temp.path, {"4", "page"});
    EXPECT_EQ(run.status, 100);
    EXPECT_EQ(run.out,
              "Runtime error 100 at read DATA/Laston.Dat: record 2000001 is cut short (10 of 74 "
              "bytes).\r\n");
}

}  // namespace
