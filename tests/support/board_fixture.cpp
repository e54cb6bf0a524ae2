#include "board_fixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::TempDir() {
    std::string pattern = std::filesystem::temp_directory_path() / "vantle-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    chmod(pattern.c_str(), 0755);  // so an unprivileged run can get in
    path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Restore what tests may have locked before removing.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path, ignored))
        if (entry.is_directory(ignored)) chmod(entry.path().c_str(), 0755);
    std::filesystem::remove_all(path, ignored);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool FileExists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

void MakeDirectory(const std::string& path) { std::filesystem::create_directories(path); }

struct stat StatOf(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) throw std::runtime_error("cannot stat " + path);
    return info;
}

std::vector<std::string> DirectoryEntries(const std::string& path) {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

void WriteBoard(const std::string& directory, const BoardFiles& files) {
    MakeDirectory(directory + "/DATA");
    WriteFileBytes(directory + "/Status.Dat", files.status);
    WriteFileBytes(directory + "/DATA/Laston.Dat", files.laston);
    WriteFileBytes(directory + "/DATA/Zlog.Dat", files.zlog);
}

void TruncateFile(const std::string& path, long long size) {
    if (truncate(path.c_str(), size) != 0) throw std::runtime_error("cannot truncate " + path);
}

void EditFile(const std::string& path, const std::function<void(std::string&)>& change) {
    std::string bytes = ReadFileBytes(path);
    change(bytes);
    WriteFileBytes(path, bytes);
}

void EditStatus(const std::string& directory, const std::function<void(StatusRecord&)>& change) {
    EditFile(directory + "/Status.Dat", [&](std::string& bytes) {
        StatusRecord status = DecodeStatusRecord(bytes.substr(0, kStatusRecordSize));
        change(status);
        bytes.replace(0, kStatusRecordSize, EncodeStatusRecord(status));
    });
}

BoardFiles SampleBoardWithDataPath(const std::string& dataPath) {
    BoardFiles files = SampleBoardFiles();
    StatusRecord status = DecodeStatusRecord(files.status);
    status.dataPath = dataPath;
    files.status = EncodeStatusRecord(status);
    return files;
}

BoardSnapshot SnapshotBoard(const std::string& directory) {
    BoardSnapshot snapshot;
    for (const char* file : {"/Status.Dat", "/DATA/Laston.Dat", "/DATA/Zlog.Dat"}) {
        std::string path = directory + file;
        struct stat info {};
        bool exists = lstat(path.c_str(), &info) == 0;
        snapshot.contents.push_back(exists && S_ISREG(info.st_mode) ? ReadFileBytes(path) : "");
        snapshot.modified.push_back(
            exists ? info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec : -1);
    }
    return snapshot;
}

DayStats DayWithDate(const std::string& date) {
    DayStats day;
    day.date = date;
    day.dateLength = static_cast<std::uint8_t>(date.size());
    return day;
}

bool RunningAsRoot() { return geteuid() == 0; }

namespace {

std::string FromEnvironment(const char* name, const char* byDefault) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : byDefault;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string TestProgram() { return FromEnvironment("VANTLE_TEST_PROGRAM", VANTLE_BINARY); }

std::string TestBoardProgram() {
    return FromEnvironment("VANTLE_TEST_BOARD_PROGRAM", VANTLE_BOARD_BINARY);
}

std::vector<std::string> TestEmulator() {
    std::string list = FromEnvironment("VANTLE_TEST_EMULATOR", VANTLE_TEST_EMULATOR_DEFAULT);
    std::vector<std::string> parts;
    std::istringstream items(list);
    for (std::string part; std::getline(items, part, ';');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

bool TestingWindowsProgram() { return EndsWith(TestProgram(), ".exe"); }

std::string AsProgramSeesIt(const std::string& path) {
    if (!TestingWindowsProgram() || path.empty() || path[0] != '/') return path;
    std::string windows = "Z:" + path;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
}

std::string InProgramLines(const std::string& text) {
    if (!TestingWindowsProgram()) return text;
    std::string lines;
    for (char c : text) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return lines;
}

std::string Reported(const std::string& text) {
    std::string reported;
    for (char c : text) reported += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return reported;
}

namespace {

struct Command {
    std::vector<char*> argv;
    std::vector<char*> envp;
};

// Wine and QEMU take their settings from the environment, such as the prefix Wine keeps
// its drives in.
bool IsEmulatorSetting(const char* variable) {
    return std::strncmp(variable, "WINE", 4) == 0 || std::strncmp(variable, "QEMU_", 5) == 0;
}

Command CommandFor(const std::vector<std::string>& arguments, const RunOptions& options) {
    Command command;
    for (const std::string& part : options.emulator)
        command.argv.push_back(const_cast<char*>(part.c_str()));
    command.argv.push_back(const_cast<char*>(options.program.c_str()));
    for (const std::string& argument : arguments)
        command.argv.push_back(const_cast<char*>(argument.c_str()));
    command.argv.push_back(nullptr);
    for (const std::string& variable : options.environment)
        command.envp.push_back(const_cast<char*>(variable.c_str()));
    if (!options.emulator.empty())
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (IsEmulatorSetting(*variable)) command.envp.push_back(*variable);
    // Wine reads the command line and the names of files in the locale's character set.
    static char utf8[] = "LC_ALL=C.UTF-8";
    if (!options.emulator.empty() && TestingWindowsProgram()) command.envp.push_back(utf8);
    command.envp.push_back(nullptr);
    return command;
}

// Wine itself, or the build's script that runs a program under it.
bool IsWine(const char* program) {
    std::string name = std::filesystem::path(program).filename().string();
    return name.find("wine") != std::string::npos;
}

bool IsNativeProgram(const char* path) {
    std::ifstream file(path, std::ios::binary);
    char magic[4] = {};
    return file.read(magic, sizeof magic) && std::string(magic, 4) ==
                                                 "\x7f"
                                                 "ELF";
}

void RefuseNativeProgramsUnderWine(const Command& command) {
    for (std::size_t at = 0; at + 1 < command.argv.size() && command.argv[at + 1] != nullptr; ++at)
        if (IsWine(command.argv[at]) && IsNativeProgram(command.argv[at + 1]))
            throw std::runtime_error(std::string("refused to start the native program ") +
                                     command.argv[at + 1] + " through " + command.argv[at]);
}

// Setting up the child's own process (user, limits, odd descriptors) needs a forked child;
// everything else is spawned, which is much cheaper than forking a test process that runs
// under the sanitizers.
bool NeedsFork(const RunOptions& options) {
    return (options.asUnprivilegedUser && RunningAsRoot()) || !options.closed.empty() ||
           !options.stderrPath.empty() || options.fileSizeLimit >= 0 || options.noCoreDumps ||
           options.stderrIsTerminal;
}

// A pseudo-terminal whose far end passes bytes as they are written.
int OpenTerminal(std::string& farEnd) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    farEnd = ptsname(master);
    return master;
}

int OpenFarEnd(const std::string& path) {
    int handle = open(path.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    if (handle >= 0 && tcgetattr(handle, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(handle, TCSANOW, &raw);
    }
    return handle;
}

pid_t Fork(const std::string& directory, const Command& command, const std::string& outPath,
           const std::string& errPath, const RunOptions& options, const std::string& terminal) {
    pid_t child = fork();
    if (child == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string err = options.stderrPath.empty() ? errPath : options.stderrPath;
        int errHandle = terminal.empty() ? open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                                         : OpenFarEnd(terminal);
        dup2(in, 0);
        dup2(out, 1);
        dup2(options.errorIsOutput ? out : errHandle, 2);
        for (int handle : {in, out, errHandle})
            if (handle > 2) close(handle);
        for (int handle : options.closed) close(handle);
        if (chdir(directory.c_str()) != 0) _exit(121);
        if (options.fileSizeLimit >= 0) {
            rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                         static_cast<rlim_t>(options.fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(123);
        }
        rlimit noCore{0, 0};
        if (options.noCoreDumps && setrlimit(RLIMIT_CORE, &noCore) != 0) _exit(124);
        if (options.asUnprivilegedUser && RunningAsRoot() &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(122);
        execve(command.argv[0], command.argv.data(), command.envp.data());
        _exit(127);
    }
    return child;
}

pid_t Spawn(const std::string& directory, const Command& command, const std::string& outPath,
            const std::string& errPath, const RunOptions& options) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    int ends[2] = {-1, -1};
    if (options.errorIsOutput) {
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    } else if (options.stderrIsClosedPipe && pipe(ends) == 0) {
        posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        posix_spawn_file_actions_addclose(&actions, ends[1]);
        close(ends[0]);  // the reader is gone before the run starts
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t child = -1;
    if (posix_spawn(&child, command.argv[0], &actions, nullptr, command.argv.data(),
                    command.envp.data()) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (ends[1] >= 0) close(ends[1]);
    if (child < 0) throw std::runtime_error("cannot start " + std::string(command.argv[0]));
    return child;
}

}  // namespace

TracedRun UnderStrace(const std::vector<std::string>& trace,
                      const std::vector<std::string>& arguments) {
    TracedRun run;
    run.options.program = "/usr/bin/strace";
    run.options.emulator.clear();  // strace runs it, and the program's emulator under itself
    run.options.environment.push_back("ASAN_OPTIONS=detect_leaks=0");  // no LeakSanitizer traced
    run.arguments = trace;
    std::vector<std::string> emulator = TestEmulator();
    run.arguments.insert(run.arguments.end(), emulator.begin(), emulator.end());
    run.arguments.push_back(TestProgram());
    run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
    return run;
}

namespace {

// Whether a child of strace is the traced program rather than a copy of strace itself,
// which strace forks for a moment at its start to try what the kernel can do.
bool IsTracedProgram(const std::string& pid) {
    std::ifstream commandLine("/proc/" + pid + "/cmdline");
    std::string first;
    return std::getline(commandLine, first, '\0') && first != "/usr/bin/strace";
}

}  // namespace

int TracedProgramOf(int tracer) {
    for (int tries = 0; tries < 500; ++tries) {
        if (DIR* processes = opendir("/proc")) {
            while (dirent* entry = readdir(processes)) {
                std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
                std::string pid, name, state;
                int parent = 0;
                if (stat >> pid >> name >> state >> parent && parent == tracer &&
                    IsTracedProgram(pid)) {
                    closedir(processes);
                    return std::stoi(pid);
                }
            }
            closedir(processes);
        }
        usleep(10000);
    }
    return -1;
}

StartedRun StartProgram(const std::string& directory, const std::vector<std::string>& arguments,
                        const RunOptions& options) {
    std::string capture = std::filesystem::temp_directory_path() / "vantle-run-XXXXXX";
    if (mkdtemp(capture.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    std::string outPath = capture + "/out", errPath = capture + "/err";
    WriteFileBytes(errPath, "");
    WriteFileBytes(outPath, "");
    RunOptions withJournal = options;
    if (options.outputIsJournal) {
        struct stat out = StatOf(outPath);
        withJournal.environment.push_back("JOURNAL_STREAM=" + std::to_string(out.st_dev) + ":" +
                                          std::to_string(out.st_ino));
    }
    Command command = CommandFor(arguments, withJournal);
    RefuseNativeProgramsUnderWine(command);
    std::string terminal;
    int master = options.stderrIsTerminal ? OpenTerminal(terminal) : -1;
    pid_t child = NeedsFork(options) ? Fork(directory, command, outPath, errPath, options, terminal)
                                     : Spawn(directory, command, outPath, errPath, options);
    return {child, capture, master};
}

namespace {

// What the program wrote to its terminal; the far end is closed once it has ended.
std::string DrainTerminal(int master) {
    std::string text;
    char block[4096];
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) break;
        ssize_t got = read(master, block, sizeof block);
        if (got <= 0) break;
        text.append(block, static_cast<std::size_t>(got));
    }
    close(master);
    return text;
}

}  // namespace

RunResult FinishProgram(const StartedRun& run) {
    int status = 0;
    // A run that hangs is a failure to see, not a test that never ends.
    for (int waited = 0; waitpid(run.pid, &status, WNOHANG) == 0; ++waited) {
        if (waited == 6000) {
            kill(run.pid, SIGKILL);
            waitpid(run.pid, &status, 0);
            break;
        }
        usleep(10000);
    }
    RunResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFileBytes(run.capture + "/out");
    result.err =
        run.terminal >= 0 ? DrainTerminal(run.terminal) : ReadFileBytes(run.capture + "/err");
    std::error_code ignored;
    std::filesystem::remove_all(run.capture, ignored);
    return result;
}

namespace {

// Wine, not the program, failed to start it: our programs never end 1 without a word, and
// Wine's own messages begin with its name. Seen only under heavy load, on the first runs
// after a build.
bool WineFailedToStart(const RunOptions& options, const RunResult& run) {
    if (options.emulator.empty() || !IsWine(options.emulator.front().c_str())) return false;
    return run.status == 1 && run.out.empty() &&
           (run.err.empty() || run.err.rfind("wine", 0) == 0 ||
            run.err.find("\nwine") != std::string::npos);
}

}  // namespace

RunResult RunProgram(const std::string& directory, const std::vector<std::string>& arguments,
                     const RunOptions& options) {
    RunResult run = FinishProgram(StartProgram(directory, arguments, options));
    for (int tries = 1; tries < 3 && WineFailedToStart(options, run); ++tries) {
        std::fprintf(stderr, "Wine did not start the program (status 1, \"%s\"): once more\n",
                     run.err.c_str());
        run = FinishProgram(StartProgram(directory, arguments, options));
    }
    return run;
}

std::string CaseName(const char* description) {
    std::string name;
    for (const char* c = description; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}
