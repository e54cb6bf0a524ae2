#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "data/record_layout.h"
#include "sample_board.h"

// A directory of its own for one test, removed with everything in it at the end.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path;
};

void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);
void MakeDirectory(const std::string& path);
struct stat StatOf(const std::string& path);
// Names in a directory, "." and ".." left out, sorted.
std::vector<std::string> DirectoryEntries(const std::string& path);

// Writes a board into `directory`: Status.Dat there, the data files in DATA/ (the sample
// board's data path). An empty Laston or Zlog text is still written as an empty file.
void WriteBoard(const std::string& directory, const BoardFiles& files);

// Cuts a file to `size` bytes.
void TruncateFile(const std::string& path, long long size);

// Reads a file, lets `change` change its bytes, and writes them back.
void EditFile(const std::string& path, const std::function<void(std::string&)>& change);
// The same for the status record of the board in `directory`, decoded and encoded again.
void EditStatus(const std::string& directory, const std::function<void(StatusRecord&)>& change);
// The sample board's files with another data path.
BoardFiles SampleBoardWithDataPath(const std::string& dataPath);

// The board's three files as they stand: content and modification time, to show that a
// run left them alone.
struct BoardSnapshot {
    std::vector<std::string> contents;
    std::vector<long long> modified;  // nanoseconds
    bool operator==(const BoardSnapshot&) const = default;
};
BoardSnapshot SnapshotBoard(const std::string& directory);

// A DayStats with a full eight-character date.
DayStats DayWithDate(const std::string& date);

struct RunResult {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// The programs under test: the build's own unless the environment names others, so that
// the same tests run a port's programs. VANTLE_TEST_PROGRAM and VANTLE_TEST_BOARD_PROGRAM
// name vantle and vantle-board; VANTLE_TEST_EMULATOR the program that runs them, by its
// absolute path and with its own arguments after it, ";" between each (wine for a Windows
// program; qemu-aarch64 for an ARM one, which a cross build names by default).
std::string TestProgram();
std::string TestBoardProgram();
std::vector<std::string> TestEmulator();

// True when the program under test is a Windows one (its name ends in .exe), run under Wine.
bool TestingWindowsProgram();
// A path of this machine as the program under test names it: Wine's drive Z: is "/".
std::string AsProgramSeesIt(const std::string& path);

// Text whose lines end in LF as the program under test writes it: with CR LF on Windows.
std::string InProgramLines(const std::string& text);

// A text without control bytes as reports show it: every backslash written twice.
std::string Reported(const std::string& text);

struct RunOptions {
    std::string program = TestProgram();  // or TestBoardProgram()
    // What runs the program; empty: it runs by itself. It is given the test's own WINE* and
    // QEMU_* settings besides the environment below.
    std::vector<std::string> emulator = TestEmulator();
    std::vector<std::string> environment = {"TZ=UTC", "SOURCE_DATE_EPOCH=732143107"};
    bool asUnprivilegedUser = false;  // as user nobody when the tests run as root
    bool stderrIsClosedPipe = false;  // standard error a pipe whose reader has gone
    std::vector<int> closed;          // descriptors closed before the program starts
    std::string stderrPath;           // standard error opened on this instead
    long long fileSizeLimit = -1;     // RLIMIT_FSIZE in bytes, when not negative
    bool noCoreDumps = false;         // a run ended by SIGQUIT leaves no core file
    bool stderrIsTerminal = false;    // standard error a pseudo-terminal, read back raw
    bool outputIsJournal = false;     // JOURNAL_STREAM names standard output
    bool errorIsOutput = false;       // standard error shares standard output, as under systemd
};

// Runs vantle under strace, with `trace` the arguments for strace: the options and the
// arguments that run it so, through the program's emulator if it has one.
struct TracedRun {
    RunOptions options;
    std::vector<std::string> arguments;
};
TracedRun UnderStrace(const std::vector<std::string>& trace,
                      const std::vector<std::string>& arguments);
// The program that strace started as `tracer` runs, once it has started: its pid, or -1.
int TracedProgramOf(int tracer);

// Runs the built program (vantle unless the options say) in `directory` with
// `arguments`, standard input closed. A command that would start a native (ELF) program
// through Wine, however it is wrapped, is refused with an exception before it starts: such
// a run tests nothing of the Windows program, and fails now and then as if it were one.
RunResult RunProgram(const std::string& directory, const std::vector<std::string>& arguments,
                     const RunOptions& options = {});

// The same in two halves, for tests that act on the run while it goes on.
struct StartedRun {
    int pid = -1;
    std::string capture;  // where its output goes; removed by FinishProgram
    int terminal = -1;    // the pseudo-terminal's master, when standard error is one
};
StartedRun StartProgram(const std::string& directory, const std::vector<std::string>& arguments,
                        const RunOptions& options = {});
RunResult FinishProgram(const StartedRun& run);

// True when permissions cannot stop this process (root), so tests switch user to see them.
bool RunningAsRoot();

// A test name made of a case's description: letters and digits kept, the rest "_".
std::string CaseName(const char* description);
