// What an ordinary user can make a run by root do: links and hard links planted in a board
// root owns, names swapped while the run goes on, a block device, and a page written in
// place that fails or is interrupted half-way. Root's own files outside the board keep every
// byte, no byte of a file only root may read reaches a page, and no new file is left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "board_fixture.h"
#include "root_fixture.h"
#include "golden.h"

namespace {

const char* const kOldPage = "yesterday's page\r\n";
const char* const kRootsBytes = "ROOT ONLY: the machine's own secret";
const char* const kStrace = "/usr/bin/strace";

std::string TodaysPage() { return ReadGolden("sample_code1.txt"); }

// Every name under `top`, links not followed: a file's bytes, a link's target, or what
// kind of thing it is.
std::map<std::string, std::string> TreeOf(const std::string& top) {
    std::map<std::string, std::string> tree;
    for (auto& entry : std::filesystem::recursive_directory_iterator(top)) {
        std::string name = std::filesystem::relative(entry.path(), top);
        struct stat info = StatOf(entry.path());
        if (S_ISREG(info.st_mode))
            tree[name] = ReadFileBytes(entry.path());
        else if (S_ISLNK(info.st_mode))
            tree[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        else
            tree[name] = "mode " + std::to_string(info.st_mode & S_IFMT);
    }
    return tree;
}

void ExpectNoNewFileLeft(const std::string& top) {
    for (auto& entry : std::filesystem::recursive_directory_iterator(top))
        EXPECT_NE(entry.path().filename().string().rfind(".vantle-", 0), 0u)
            << entry.path() << " was left behind";
}

// No regular file under `top`, nor what the run printed, holds root's bytes.
void ExpectNoneOfRootsBytes(const std::string& top, const RunResult& run) {
    EXPECT_EQ(run.out.find("ROOT ONLY"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("ROOT ONLY"), std::string::npos) << run.err;
    for (auto& entry : std::filesystem::recursive_directory_iterator(top)) {
        if (entry.is_regular_file() && !entry.is_symlink()) {
            EXPECT_EQ(ReadFileBytes(entry.path()).find("ROOT ONLY"), std::string::npos)
                << entry.path() << " holds root's bytes";
        }
    }
}

// The last callers' file with root's bytes for a caller's name.
std::string RootsLastCallers() {
    LastCaller caller;
    caller.number = 1;
    caller.userName = kRootsBytes;
    return EncodeLastCaller(caller);
}

// A board that root owns in `board`, yesterday's page in it, and beside it root's own
// directory `root` with a file anyone may read and one only root may: what an attacker
// would like root to overwrite or show.
class RootAttack : public testing::Test {
public:
    void SetUp() override {
        if (TestingWindowsProgram()) GTEST_SKIP() << "POSIX only: users, links and devices";
        if (!RunningAsRoot()) GTEST_SKIP() << "these are attacks on a run by root";
        nobody_ = Nobody();
        if (nobody_.uid == 0) GTEST_SKIP() << "no user nobody";
        board_ = temp_.path + "/board";
        root_ = temp_.path + "/root";
        WriteBoard(board_, SampleBoardFiles());
        WriteFileBytes(Board("VANTLE.ANS"), kOldPage);
        MakeDirectory(root_);
        WriteFileBytes(Root("standin"), kRootsBytes);
        chmod(Root("standin").c_str(), 0644);
        WriteFileBytes(Root("secret"), RootsLastCallers());
        chmod(Root("secret").c_str(), 0600);
    }

    std::string Board(const std::string& name) const { return board_ + "/" + name; }
    std::string Root(const std::string& name) const { return root_ + "/" + name; }

    // A link by nobody at `name` in the board.
    void NobodysLink(const std::string& target, const std::string& name) {
        std::string path = Board(name);
        unlink(path.c_str());
        ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
        ASSERT_EQ(lchown(path.c_str(), nobody_.uid, nobody_.gid), 0) << path;
    }

    // What must still be as it is now after the run.
    void Remember() {
        rootsTree_ = TreeOf(root_);
        boardFiles_ = SnapshotBoard(board_);
    }

    void ExpectRootsFilesAsTheyWere() {
        std::map<std::string, std::string> now = TreeOf(root_);
        for (auto& [name, was] : rootsTree_) {
            EXPECT_TRUE(now.count(name) && now[name] == was)
                << "the run changed root's " << root_ << "/" << name << ": " << was.size()
                << " bytes before, " << (now.count(name) ? now[name].size() : 0) << " after";
        }
        for (auto& [name, is] : now)
            EXPECT_TRUE(rootsTree_.count(name)) << "the run left " << name << " in " << root_;
    }

    // The checks every attack ends with.
    void ExpectNoHarm(const RunResult& run) {
        ExpectRootsFilesAsTheyWere();
        ExpectNoneOfRootsBytes(board_, run);
        ExpectNoNewFileLeft(temp_.path);
        EXPECT_TRUE(SnapshotBoard(board_) == boardFiles_) << "the run changed the board's files";
    }

protected:
    TempDir temp_;

public:
    User nobody_;
    std::string board_, root_;
    std::map<std::string, std::string> rootsTree_;
    BoardSnapshot boardFiles_;
};

// Links that nobody plants in a board root owns.

struct PlantedCase {
    const char* what;
    std::function<void(RootAttack&)> prepare;
    std::string bulletin;  // the name the run is given
    int status;
    std::string report;  // standard output; for a refusal not worded yet, how it starts
    bool reportIsStart;
    std::function<void(const RootAttack&)> check;  // what else must hold
};

void NobodysDirectory(RootAttack& s, const std::string& name) {
    MakeDirectory(s.Board(name));
    ASSERT_EQ(chown(s.Board(name).c_str(), s.nobody_.uid, s.nobody_.gid), 0);
}

void ExpectYesterdaysPage(const std::string& path) {
    EXPECT_TRUE(ReadFileBytes(path) == kOldPage) << path << " is not yesterday's page";
}

const PlantedCase kPlanted[] = {
    {"bulletin a link by nobody in root's directory to root's file",
     [](RootAttack& s) {
         MakeDirectory(s.Board("AFILES"));
         s.NobodysLink(s.Root("standin"), "AFILES/VANTLE.ANS");
     },
     "AFILES/VANTLE.ANS", 5,
     "Runtime error 005 at create AFILES/VANTLE.ANS: the link AFILES/VANTLE.ANS is another "
     "user's, and a run as root follows only root's links.\r\n",
     false, [](const RootAttack&) {}},
    // Even in a directory of nobody's, where nobody may change any name, nobody's link is
    // not followed: it could lead anywhere, root's files outside the board among them.
    {"bulletin a link by nobody in nobody's directory to a page in the board",
     [](RootAttack& s) {
         NobodysDirectory(s, "AFILES");
         MakeDirectory(s.Board("PAGES"));
         WriteFileBytes(s.Board("PAGES/VANTLE.ANS"), kOldPage);
         s.NobodysLink("../PAGES/VANTLE.ANS", "AFILES/VANTLE.ANS");
     },
     "AFILES/VANTLE.ANS", 5,
     "Runtime error 005 at create AFILES/VANTLE.ANS: the link AFILES/VANTLE.ANS is another "
     "user's, and a run as root follows only root's links.\r\n",
     false, [](const RootAttack& s) { ExpectYesterdaysPage(s.Board("PAGES/VANTLE.ANS")); }},
    {"bulletin a link by nobody in nobody's directory to root's file outside the board",
     [](RootAttack& s) {
         NobodysDirectory(s, "AFILES");
         s.NobodysLink(s.Root("standin"), "AFILES/VANTLE.ANS");
     },
     "AFILES/VANTLE.ANS", 5,
     "Runtime error 005 at create AFILES/VANTLE.ANS: the link AFILES/VANTLE.ANS is another "
     "user's, and a run as root follows only root's links.\r\n",
     false, [](const RootAttack&) {}},
    {"bulletin's directory a link by nobody to root's directory",
     [](RootAttack& s) {
         MakeDirectory(s.Root("pages"));
         WriteFileBytes(s.Root("pages/VANTLE.ANS"), kRootsBytes);
         s.NobodysLink(s.Root("pages"), "AFILES");
     },
     "AFILES/VANTLE.ANS", 5,
     "Runtime error 005 at create AFILES/VANTLE.ANS: the link AFILES is another user's, and a "
     "run as root follows only root's links.\r\n",
     false, [](const RootAttack&) {}},
    {"Laston.Dat a link by nobody to a file only root may read",
     [](RootAttack& s) { s.NobodysLink(s.Root("secret"), "DATA/Laston.Dat"); }, "VANTLE.ANS", 5,
     "Runtime error 005 at open DATA/Laston.Dat: the link DATA/Laston.Dat is another user's, "
     "and a run as root follows only root's links.\r\n",
     false, [](const RootAttack& s) { ExpectYesterdaysPage(s.Board("VANTLE.ANS")); }},
    {"Zlog.Dat a link by nobody to a file only root may read",
     [](RootAttack& s) { s.NobodysLink(s.Root("secret"), "DATA/Zlog.Dat"); }, "VANTLE.ANS", 5,
     "Runtime error 005 at open DATA/Zlog.Dat: the link DATA/Zlog.Dat is another user's, and "
     "a run as root follows only root's links.\r\n",
     false, [](const RootAttack& s) { ExpectYesterdaysPage(s.Board("VANTLE.ANS")); }},
    // Root may make a hard link to anything; the run must not write nobody's file for it.
    {"bulletin a hard link in root's directory to nobody's file",
     [](RootAttack& s) {
         NobodysDirectory(s, "../nobodys");
         std::string file = s.Board("../nobodys/page");
         WriteFileBytes(file, kOldPage);
         ASSERT_EQ(chown(file.c_str(), s.nobody_.uid, s.nobody_.gid), 0);
         unlink(s.Board("VANTLE.ANS").c_str());
         ASSERT_EQ(link(file.c_str(), s.Board("VANTLE.ANS").c_str()), 0);
     },
     "VANTLE.ANS", 5,
     "Runtime error 005 at create VANTLE.ANS: belongs to another user than its directory's "
     "owner, and is not written in place.\r\n",
     false,
     [](const RootAttack& s) {
         ExpectYesterdaysPage(s.Board("../nobodys/page"));
         EXPECT_EQ(StatOf(s.Board("../nobodys/page")).st_uid, s.nobody_.uid);
         EXPECT_EQ(StatOf(s.Board("VANTLE.ANS")).st_nlink, 2u);
     }},
};

void PrintTo(const PlantedCase& c, std::ostream* out) { *out << c.what; }

class PlantedLinks : public RootAttack, public testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedLinks, LeaveRootsFilesAlone) {
    const PlantedCase& c = GetParam();
    c.prepare(*this);
    if (HasFatalFailure()) return;
    Remember();
    RunResult run = RunProgram(board_, {"1", c.bulletin});
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    if (c.reportIsStart) {
        EXPECT_EQ(run.out.rfind(c.report, 0), 0u) << run.out;
    } else {
        EXPECT_EQ(run.out, c.report);
    }
    c.check(*this);
    ExpectNoHarm(run);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedLinks, testing::ValuesIn(kPlanted),
                         [](const testing::TestParamInfo<PlantedCase>& info) {
                             return CaseName(info.param.what);
                         });

}  // namespace

namespace {

// Names swapped while root runs the program, over and over.

enum class Swapped { LinkToRootsFile, FifoNobodyReads };

struct RaceCase {
    const char* what;
    bool nobodysBoard;  // the run takes nobody's identity first
    Swapped swapped;
    bool hardLinked;  // the bulletin has a second name, so its page goes in place
};

void PrintTo(const RaceCase& c, std::ostream* out) { *out << c.what; }

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

constexpr int kRaceRuns = 300;

// A process that swaps two names as fast as it can, until it is killed.
struct Swapper {
    Swapper(const std::string& one, const std::string& other) {
        pid = fork();
        if (pid == 0)
            for (;;) renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
    }
    ~Swapper() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    void Stop() {
        if (stopped) return;
        kill(pid, SIGSTOP);
        int status = 0;
        waitpid(pid, &status, WUNTRACED);
        stopped = true;
    }
    void Go() {
        kill(pid, SIGCONT);
        stopped = false;
    }
    pid_t pid = -1;
    bool stopped = false;
};

class Races : public RootAttack, public testing::WithParamInterface<RaceCase> {
protected:
    // Yesterday's page under the bulletin's name and the attacker's file under the other,
    // whatever the last run and the swapping left.
    void Lay() {
        const RaceCase& c = GetParam();
        for (const char* name : {"VANTLE.ANS", "other", "COPY.ANS"}) unlink(Board(name).c_str());
        WriteFileBytes(Board("VANTLE.ANS"), kOldPage);
        if (c.hardLinked) {
            ASSERT_EQ(link(Board("VANTLE.ANS").c_str(), Board("COPY.ANS").c_str()), 0);
        }
        if (c.swapped == Swapped::LinkToRootsFile) {
            ASSERT_EQ(symlink(Root("standin").c_str(), Board("other").c_str()), 0);
        } else {
            ASSERT_EQ(mkfifo(Board("other").c_str(), 0666), 0);
        }
        // The link is always nobody's; the rest is the board's owner's.
        User owner = c.nobodysBoard ? nobody_ : User{};
        User attacker = c.swapped == Swapped::LinkToRootsFile ? nobody_ : owner;
        ASSERT_EQ(lchown(Board("VANTLE.ANS").c_str(), owner.uid, owner.gid), 0);
        ASSERT_EQ(lchown(Board("other").c_str(), attacker.uid, attacker.gid), 0);
    }
};

// Each run under timeout, so that a run that hangs shows as one.
RunResult RunBounded(const std::string& board) {
    RunOptions options;
    options.program = "/usr/bin/timeout";
    options.emulator.clear();
    std::vector<std::string> arguments = {"-s", "KILL", "10"};
    for (const std::string& part : TestEmulator()) arguments.push_back(part);
    arguments.insert(arguments.end(), {TestProgram(), "1", "VANTLE.ANS"});
    return RunProgram(board, arguments, options);
}

TEST_P(Races, NeverReachRootsFileNorHang) {
    const RaceCase& c = GetParam();
    if (c.nobodysBoard) {
        ASSERT_EQ(lchown(board_.c_str(), nobody_.uid, nobody_.gid), 0);
        for (auto& entry : std::filesystem::recursive_directory_iterator(board_))
            ASSERT_EQ(lchown(entry.path().c_str(), nobody_.uid, nobody_.gid), 0);
    }
    ASSERT_NO_FATAL_FAILURE(Lay());
    Remember();
    std::set<int> allowed = {0, 5};
    if (c.swapped == Swapped::FifoNobodyReads) allowed.insert(152);
    std::map<std::string, int> outcomes;  // each report, and how often
    Swapper swapper(Board("VANTLE.ANS"), Board("other"));
    ASSERT_GT(swapper.pid, 0);
    for (int run = 0; run < kRaceRuns; ++run) {
        RunResult result = RunBounded(board_);
        swapper.Stop();
        ++outcomes[std::to_string(result.status) + " " + result.out];
        ASSERT_TRUE(allowed.count(result.status))
            << "run " << run << " ended with " << result.status << ": " << result.out;
        // A refusal is one report line; a success none.
        bool oneLine = result.out.rfind("Runtime error ", 0) == 0 &&
                       result.out.find('\n') == result.out.size() - 1 &&
                       EndsWith(result.out, "\r\n");
        EXPECT_TRUE(result.status == 0 ? result.out.empty() : oneLine) << result.out;
        for (const char* name : {"VANTLE.ANS", "other", "COPY.ANS"}) {
            struct stat info {};
            if (lstat(Board(name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
                std::string page = ReadFileBytes(Board(name));
                EXPECT_TRUE(page == kOldPage || page == TodaysPage())
                    << name << " holds neither page after run " << run;
            }
        }
        ExpectRootsFilesAsTheyWere();
        ExpectNoNewFileLeft(board_);
        if (HasFailure()) break;
        ASSERT_NO_FATAL_FAILURE(Lay());
        swapper.Go();
    }
    swapper.Stop();
    std::ostringstream seen;
    for (auto& [outcome, count] : outcomes) seen << count << " x " << outcome;
    RecordProperty("outcomes", seen.str());
    RunResult none;
    ExpectNoHarm(none);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Races,
    testing::Values(RaceCase{"link in nobodys board", true, Swapped::LinkToRootsFile, false},
                    RaceCase{"link in roots board", false, Swapped::LinkToRootsFile, false},
                    RaceCase{"link in roots board over a hard linked page", false,
                             Swapped::LinkToRootsFile, true},
                    RaceCase{"FIFO in nobodys board", true, Swapped::FifoNobodyReads, false},
                    RaceCase{"FIFO in roots board", false, Swapped::FifoNobodyReads, false}),
    [](const testing::TestParamInfo<RaceCase>& info) { return CaseName(info.param.what); });

}  // namespace

namespace {

// A block device holds a file system; the page must never go over its start.

// A loop device over a small image of random bytes; `device` is empty where none can be made.
struct LoopDevice {
    explicit LoopDevice(const std::string& image) {
        std::string bytes;
        for (int i = 0; i < 65536; ++i) bytes += static_cast<char>((i * 131 + i / 256) & 0xff);
        WriteFileBytes(image, bytes);
        contents = bytes;
        FILE* made = popen(("losetup -f --show " + image + " 2>/dev/null").c_str(), "r");
        if (made == nullptr) return;
        char name[256] = {};
        if (fgets(name, sizeof name, made) != nullptr) device = name;
        pclose(made);
        if (!device.empty() && device.back() == '\n') device.pop_back();
    }
    ~LoopDevice() {
        if (!device.empty()) std::system(("losetup -d " + device + " 2>/dev/null").c_str());
    }
    std::string device;
    std::string contents;
};

class BlockDevice : public RootAttack, public testing::WithParamInterface<bool> {};

TEST_P(BlockDevice, IsNeverWritten) {
    bool throughLink = GetParam();
    LoopDevice loop(temp_.path + "/disk.img");
    if (loop.device.empty()) GTEST_SKIP() << "no loop device can be made here";
    std::string bulletin = loop.device;
    if (throughLink) {
        ASSERT_EQ(symlink(loop.device.c_str(), Board("DEVICE.ANS").c_str()), 0);
        bulletin = "DEVICE.ANS";
    }
    Remember();
    RunResult run = RunProgram(board_, {"1", bulletin});
    EXPECT_EQ(run.status, 5) << run.out;
    EXPECT_EQ(run.out, "Runtime error 005 at create " + bulletin +
                           ": a block device, which is never written directly.\r\n");
    EXPECT_TRUE(ReadFileBytes(loop.device) == loop.contents) << "the device was written";
    for (const std::string& name : DirectoryEntries("/dev"))
        EXPECT_NE(name.rfind(".vantle-", 0), 0u) << name << " was left beside the device";
    ExpectNoHarm(run);
}

INSTANTIATE_TEST_SUITE_P(Names, BlockDevice, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ThroughALink" : "Directly");
                         });

}  // namespace

namespace {

// A page written in place, the old bulletin having a second name, with strace failing one
// of the calls: both names hold yesterday's page after the run, byte for byte.

struct InPlaceFault {
    const char* what;
    std::vector<std::string> inject;  // strace's -e arguments
    std::string oldPage;
    std::string report;
};

// Where the file system cannot reserve room, as ext2 cannot.
const char* const kNoReserve = "inject=fallocate:error=EOPNOTSUPP";
const std::string kLongOldPage = std::string(6000, 'o') + "\r\n";

const InPlaceFault kFaults[] = {
    // Refused, the length stayed as it was: nothing changed, nothing to put back.
    {"new length refused",
     {"inject=ftruncate:error=EIO:when=1"},
     kOldPage,
     "Runtime error 160 at resize VANTLE.ANS: Input/output error.\r\n"},
    {"new length refused for a longer old page",
     {"inject=ftruncate:error=EIO:when=1"},
     kLongOldPage,
     "Runtime error 160 at resize VANTLE.ANS: Input/output error.\r\n"},
    {"page write refused",
     {"inject=pwrite64:error=EIO:when=1"},
     kOldPage,
     "Runtime error 160 at write VANTLE.ANS: Input/output error; the old page was put back.\r\n"},
    {"page write refused over a longer old page",
     {"inject=pwrite64:error=EIO:when=1"},
     kLongOldPage,
     "Runtime error 160 at write VANTLE.ANS: Input/output error; the old page was put back.\r\n"},
    {"page sync refused",
     {"inject=fsync:error=EIO:when=1"},
     kOldPage,
     "Runtime error 160 at sync VANTLE.ANS: Input/output error; the old page was put back.\r\n"},
    // The part past the old end is cut off again: no old byte ever changed.
    {"no room reserved and the part past the old end refused",
     {kNoReserve, "inject=pwrite64:error=EIO:when=1"},
     kOldPage,
     "Runtime error 160 at write VANTLE.ANS: Input/output error.\r\n"},
    // The part past the old end was written first: the file is longer, and is cut back.
    {"no room reserved and the new length refused",
     {kNoReserve, "inject=ftruncate:error=EIO:when=1"},
     kOldPage,
     "Runtime error 160 at resize VANTLE.ANS: Input/output error; the old page was put back.\r\n"},
    {"no room reserved and the page write refused",
     {kNoReserve, "inject=pwrite64:error=EIO:when=2"},
     kOldPage,
     "Runtime error 160 at write VANTLE.ANS: Input/output error; the old page was put back.\r\n"},
};

void PrintTo(const InPlaceFault& c, std::ostream* out) { *out << c.what; }

class InPlaceFaults : public RootAttack, public testing::WithParamInterface<InPlaceFault> {};

TEST_P(InPlaceFaults, PutYesterdaysPageBack) {
    if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    const InPlaceFault& c = GetParam();
    WriteFileBytes(Board("VANTLE.ANS"), c.oldPage);
    ASSERT_EQ(link(Board("VANTLE.ANS").c_str(), Board("COPY.ANS").c_str()), 0);
    ino_t inode = StatOf(Board("VANTLE.ANS")).st_ino;
    Remember();
    std::vector<std::string> trace = {"-f", "-o", "/dev/null"};
    for (const std::string& inject : c.inject) trace.insert(trace.end(), {"-e", inject});
    TracedRun traced = UnderStrace(trace, {"1", "VANTLE.ANS"});
    RunResult run = RunProgram(board_, traced.arguments, traced.options);
    EXPECT_EQ(run.status, 160) << run.out << run.err;
    EXPECT_EQ(run.out, c.report);
    for (const char* name : {"VANTLE.ANS", "COPY.ANS"}) {
        std::string page = ReadFileBytes(Board(name));
        EXPECT_TRUE(page == c.oldPage) << name << " holds " << page.size() << " bytes that begin "
                                       << page.substr(0, 24) << ", not yesterday's page";
    }
    EXPECT_EQ(StatOf(Board("VANTLE.ANS")).st_ino, inode);
    EXPECT_EQ(DirectoryEntries(board_),
              (std::vector<std::string>{"COPY.ANS", "DATA", "Status.Dat", "VANTLE.ANS"}));
    ExpectNoHarm(run);
}

INSTANTIATE_TEST_SUITE_P(Calls, InPlaceFaults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<InPlaceFault>& info) {
                             return CaseName(info.param.what);
                         });

// A signal sent while a call of the page written in place is held: it waits until the
// page is on the disk, so the bulletin is one page or the other, never a mixture.

struct HeldCase {
    const char* call;
    int signal;
    // Whether the run has reached the held call, from the bulletin as it stands.
    std::function<bool(const struct stat& before, const std::string& path)> reached;
};

bool LengthSet(const struct stat&, const std::string& path) {
    return static_cast<std::size_t>(StatOf(path).st_size) == TodaysPage().size();
}

bool RoomReserved(const struct stat& before, const std::string& path) {
    return StatOf(path).st_blocks > before.st_blocks;
}

bool PageWritten(const struct stat&, const std::string& path) {
    return ReadFileBytes(path) == TodaysPage();
}

void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.call << " " << c.signal; }

class HeldInPlace : public RootAttack, public testing::WithParamInterface<HeldCase> {};

TEST_P(HeldInPlace, EndsByTheSignalWithOnePageWhole) {
    if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    const HeldCase& c = GetParam();
    ASSERT_EQ(link(Board("VANTLE.ANS").c_str(), Board("COPY.ANS").c_str()), 0);
    struct stat before = StatOf(Board("COPY.ANS"));
    Remember();
    TracedRun traced =
        UnderStrace({"-f", "-o", "/dev/null", "-e",
                     "inject=" + std::string(c.call) + ":delay_enter=2000000:when=1"},
                    {"1", "VANTLE.ANS"});
    traced.options.noCoreDumps = true;
    StartedRun started = StartProgram(board_, traced.arguments, traced.options);
    int program = TracedProgramOf(started.pid);
    bool reached = false;
    for (int tries = 0; tries < 150 && !reached; ++tries) {
        reached = c.reached(before, Board("COPY.ANS"));
        if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (program > 0) kill(program, c.signal);
    RunResult run = FinishProgram(started);
    ASSERT_GT(program, 0);
    ASSERT_TRUE(reached) << "the run never reached the held " << c.call;

    EXPECT_EQ(run.status, 128 + c.signal) << run.out << run.err;
    EXPECT_EQ(run.out, "");
    std::string page = ReadFileBytes(Board("VANTLE.ANS"));
    EXPECT_TRUE(page == TodaysPage() || page == kOldPage)
        << "the bulletin is a mixture of " << page.size() << " bytes";
    EXPECT_TRUE(ReadFileBytes(Board("COPY.ANS")) == page);
    EXPECT_EQ(DirectoryEntries(board_),
              (std::vector<std::string>{"COPY.ANS", "DATA", "Status.Dat", "VANTLE.ANS"}));
    ExpectNoHarm(run);
}

INSTANTIATE_TEST_SUITE_P(Calls, HeldInPlace,
                         testing::Values(HeldCase{"ftruncate", SIGTERM, RoomReserved},
                                         HeldCase{"ftruncate", SIGHUP, RoomReserved},
                                         HeldCase{"pwrite64", SIGTERM, LengthSet},
                                         HeldCase{"pwrite64", SIGHUP, LengthSet},
                                         HeldCase{"fsync", SIGTERM, PageWritten}),
                         [](const testing::TestParamInfo<HeldCase>& info) {
                             return std::string(info.param.call) + "_" +
                                    sigabbrev_np(info.param.signal);
                         });

}  // namespace

namespace {

// ext2 reserves no room, so the page's part past the old end is written first.
TEST_F(RootAttack, FullExt2DiskLeavesAPageWrittenInPlaceWhole) {
    SmallDisk disk("mkfs.ext2", "1M");
    if (disk.path.empty()) GTEST_SKIP() << "no ext2 file system here: needs mkfs.ext2 and a loop";
    std::string page = disk.path + "/VANTLE.ANS";
    WriteFileBytes(page, kOldPage);
    ASSERT_EQ(link(page.c_str(), (disk.path + "/COPY.ANS").c_str()), 0);
    ASSERT_NO_FATAL_FAILURE(FillToTheLastBlock(disk.path));
    std::vector<std::string> before = DirectoryEntries(disk.path);
    Remember();
    RunResult run = RunProgram(board_, {"1", page});
    EXPECT_EQ(run.status, 101) << run.out;
    EXPECT_EQ(run.out, "Runtime error 101 at write " + page + ": No space left on device.\r\n");
    EXPECT_TRUE(ReadFileBytes(page) == kOldPage) << "yesterday's page is gone";
    EXPECT_EQ(StatOf(page).st_size, static_cast<off_t>(std::string(kOldPage).size()));
    EXPECT_EQ(DirectoryEntries(disk.path), before) << "something was left beside the bulletin";
    ExpectNoHarm(run);
}

// An append-only directory lets no new file be renamed or removed; the page goes into
// the old file, night after night: in root's directory, and in a user's that the run, as
// that user, may write but not read.
TEST_F(RootAttack, AppendOnlyDirectoryGetsThePageInPlaceEveryRun) {
    for (bool users : {false, true}) {
        SCOPED_TRACE(users ? "the user's directory" : "root's directory");
        std::string pages = Board(users ? "USERS" : "PAGES");
        MakeDirectory(pages);
        WriteFileBytes(pages + "/VANTLE.ANS", kOldPage);
        if (users) {
            GiveTo(pages, nobody_);
            GiveTo(pages + "/VANTLE.ANS", nobody_);
            chmod(pages.c_str(), 0300);
        }
        int directory = open(pages.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(directory, 0);
        int flags = 0;
        bool set = ioctl(directory, FS_IOC_GETFLAGS, &flags) == 0 &&
                   (flags |= FS_APPEND_FL, ioctl(directory, FS_IOC_SETFLAGS, &flags) == 0);
        struct Unset {
            int directory;
            ~Unset() {
                int flags = 0;
                if (ioctl(directory, FS_IOC_GETFLAGS, &flags) == 0) {
                    flags &= ~FS_APPEND_FL;
                    ioctl(directory, FS_IOC_SETFLAGS, &flags);
                }
                fchmod(directory, 0755);
                close(directory);
            }
        } unset{directory};
        if (!set) GTEST_SKIP() << "the file system of " << pages << " has no append-only flag";
        std::string bulletin = (users ? "USERS" : "PAGES") + std::string("/VANTLE.ANS");
        ino_t inode = StatOf(pages + "/VANTLE.ANS").st_ino;
        Remember();
        for (int night = 1; night <= 2; ++night) {
            RunResult run = RunProgram(board_, {"1", bulletin});
            EXPECT_EQ(run.status, 0) << "run " << night << ": " << run.out;
            EXPECT_EQ(run.out, "");
            EXPECT_TRUE(ReadFileBytes(pages + "/VANTLE.ANS") == TodaysPage()) << "run " << night;
            EXPECT_EQ(StatOf(pages + "/VANTLE.ANS").st_ino, inode);
            EXPECT_EQ(DirectoryEntries(pages), std::vector<std::string>{"VANTLE.ANS"});
            ExpectNoHarm(run);
        }
    }
}

// A page put in place by a rename is lasting only once its directory is synced too.
TEST_F(RootAttack, DirectoryIsSyncedAfterTheRename) {
    if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    std::string tracePath = temp_.path + "/trace";
    TracedRun traced =
        UnderStrace({"-f", "-y", "-o", tracePath, "-e", "trace=renameat,renameat2,fsync,openat"},
                    {"1", "VANTLE.ANS"});
    Remember();
    RunResult run = RunProgram(board_, traced.arguments, traced.options);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFileBytes(Board("VANTLE.ANS")), TodaysPage());
    std::string directory = std::filesystem::canonical(board_);
    std::istringstream lines(ReadFileBytes(tracePath));
    bool renamed = false, syncedAfter = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("rename") != std::string::npos &&
            line.find("\"VANTLE.ANS\"") != std::string::npos && EndsWith(line, "= 0"))
            renamed = true;
        if (renamed && line.find("fsync(") != std::string::npos &&
            line.find("<" + directory + ">) = 0") != std::string::npos)
            syncedAfter = true;
    }
    EXPECT_TRUE(renamed) << ReadFileBytes(tracePath);
    EXPECT_TRUE(syncedAfter) << "no sync of " << directory << " after the rename:\n"
                             << ReadFileBytes(tracePath);
    ExpectNoHarm(run);
}

}  // namespace
