// A run by root over boards that ordinary users own lends nobody anything: it reads and
// writes only what the one user it acts for could, refuses a board that another user could
// change under it, never waits for ever on a stream, and cannot be cut short half-way by any
// signal. The users and groups are made for each test and removed after it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "board_fixture.h"
#include "golden.h"
#include "root_fixture.h"

namespace {

const char* const kRootsBytes = "ROOT ONLY: the machine's own secret";
const char* const kThirdsBytes = "THIRD USER: another board's caller";
const char* const kOldPage = "yesterday's page\r\n";
const char* const kStrace = "/usr/bin/strace";

// The last callers' file with `name` for a caller's name.
std::string CallersNamed(const std::string& name) {
    LastCaller caller;
    caller.number = 1;
    caller.userName = name;
    return EncodeLastCaller(caller);
}

void GiveTree(const std::string& path, const User& user) {
    ASSERT_EQ(std::system(("chown -R " + std::to_string(user.uid) + ":" + std::to_string(user.gid) +
                           " '" + path + "'")
                              .c_str()),
              0);
}

class RootLends : public testing::Test {
public:
    void SetUp() override {
        if (TestingWindowsProgram()) GTEST_SKIP() << "Linux only: users, groups and signals";
        if (!RunningAsRoot()) GTEST_SKIP() << "these are attacks on a run by root";
        if (!a.made || !b.made || !c.made) GTEST_SKIP() << "useradd cannot make users here";
        chmod(temp.path.c_str(), 0755);
        secret = temp.path + "/secret";
        WriteFileBytes(secret, CallersNamed(kRootsBytes));
        chmod(secret.c_str(), 0600);
    }

    // A board in `directory` with yesterday's page in AFILES, all of it `owner`'s.
    std::string UsersBoard(const std::string& name, const User& owner) {
        std::string board = temp.path + "/" + name;
        WriteBoard(board, SampleBoardFiles());
        MakeDirectory(board + "/AFILES");
        WriteFileBytes(board + "/AFILES/VANTLE.ANS", kOldPage);
        GiveTree(board, owner);
        return board;
    }

    // No byte of root's or a third user's file on the page or in what the run said.
    void ExpectNothingLent(const std::string& page, const RunResult& run) {
        for (const char* bytes : {kRootsBytes, kThirdsBytes}) {
            EXPECT_EQ(run.out.find(bytes), std::string::npos) << run.out;
            if (FileExists(page)) {
                EXPECT_EQ(ReadFileBytes(page).find(bytes), std::string::npos);
            }
        }
        for (auto& entry : std::filesystem::recursive_directory_iterator(temp.path))
            EXPECT_NE(entry.path().filename().string().rfind(".vantle-", 0), 0u) << entry.path();
    }

    TempDir temp;
    MadeUser a, b, c;
    std::unique_ptr<MadeGroup> group;
    std::string secret;
};

struct LendCase {
    const char* what;
    // Makes the board and returns its main directory; the page goes to AFILES/VANTLE.ANS.
    std::function<std::string(RootLends&)> prepare;
    int status;
    // The report line, with {temp} for the test's directory and {a} and {c} for the users'
    // numbers; empty for a run that ends well and says nothing.
    const char* report;
    std::function<void(RootLends&, const std::string& board)> check;
};

void PrintTo(const LendCase& c, std::ostream* out) { *out << c.what; }

// A board of root's in `board`, with yesterday's page in AFILES.
std::string RootsBoard(const std::string& board) {
    WriteBoard(board, SampleBoardFiles());
    MakeDirectory(board + "/AFILES");
    WriteFileBytes(board + "/AFILES/VANTLE.ANS", kOldPage);
    return board;
}

// A group that the board's user and the second user are members of.
gid_t UsersGroup(RootLends& s) {
    s.group = std::make_unique<MadeGroup>(std::vector<std::string>{s.a.name, s.b.name});
    EXPECT_TRUE(s.group->made);
    return s.group->gid;
}

// A board whose main directory and Status.Dat are root's, with the data and the pages the
// board user's, as a board run by a service user is kept.
std::string RootsBoardWithUsersData(RootLends& s) {
    std::string board = RootsBoard(s.temp.path + "/board");
    GiveTree(board + "/DATA", s.a.user);
    GiveTree(board + "/AFILES", s.a.user);
    return board;
}

void ExpectYesterdaysPage(const std::string& board) {
    EXPECT_EQ(ReadFileBytes(board + "/AFILES/VANTLE.ANS"), kOldPage);
}

const char kOthersMayChangeTheBoard[] =
    "Runtime error 005 at act as the board's owner uid {a}: other users than the owner may change "
    "the board's directory, so a run as root does not act for anyone there; run the board as its "
    "own user.";

std::string Expanded(std::string text, const RootLends& s) {
    const std::pair<std::string, std::string> kFields[] = {{"{temp}", s.temp.path},
                                                           {"{a}", std::to_string(s.a.user.uid)},
                                                           {"{c}", std::to_string(s.c.user.uid)}};
    for (const auto& [field, value] : kFields)
        for (std::size_t at; (at = text.find(field)) != std::string::npos;)
            text.replace(at, field.size(), value);
    return text;
}

const LendCase kCases[] = {
    {"a root-only file moved into the user's data directory",
     [](RootLends& s) {
         std::string board = RootsBoardWithUsersData(s);
         EXPECT_EQ(rename(s.secret.c_str(), (board + "/DATA/Laston.Dat").c_str()), 0);
         return board;
     },
     5, "Runtime error 005 at open DATA/Laston.Dat: Permission denied.",
     [](RootLends&, const std::string& board) { ExpectYesterdaysPage(board); }},
    {"a hard link to a root-only file in the user's data directory",
     [](RootLends& s) {
         std::string board = RootsBoardWithUsersData(s);
         unlink((board + "/DATA/Laston.Dat").c_str());
         EXPECT_EQ(link(s.secret.c_str(), (board + "/DATA/Laston.Dat").c_str()), 0);
         return board;
     },
     5, "Runtime error 005 at open DATA/Laston.Dat: Permission denied.",
     [](RootLends&, const std::string& board) { ExpectYesterdaysPage(board); }},
    {"a root-owned Status.Dat linked to a user's that leads into a third user's board",
     [](RootLends& s) {
         std::string third = s.UsersBoard("third", s.c.user);
         WriteFileBytes(third + "/DATA/Laston.Dat", CallersNamed(kThirdsBytes));
         GiveTree(third, s.c.user);
         chmod(third.c_str(), 0700);
         std::string users = s.UsersBoard("users", s.a.user);
         EditStatus(users, [&](StatusRecord& status) { status.dataPath = third + "/DATA/"; });
         std::string board = s.temp.path + "/board";
         MakeDirectory(board);
         MakeDirectory(board + "/AFILES");
         WriteFileBytes(board + "/AFILES/VANTLE.ANS", kOldPage);
         GiveTree(board + "/AFILES", s.a.user);
         EXPECT_EQ(symlink((users + "/Status.Dat").c_str(), (board + "/Status.Dat").c_str()), 0);
         return board;
     },
     5,
     "Runtime error 005 at open {temp}/third/DATA/Laston.Dat: {temp}/third is uid {c}'s, and "
     "the board's way is uid {a}'s: a run as root acts for one user; run the board as its own "
     "user.",
     [](RootLends&, const std::string& board) { ExpectYesterdaysPage(board); }},
    {"a user's board that another user may change through its group",
     [](RootLends& s) {
         std::string board = s.UsersBoard("board", s.a.user);
         GiveTo(board, s.a.user, UsersGroup(s));
         chmod(board.c_str(), 0775);
         // The other user swaps AFILES for his own, with a link to the owner's own file.
         std::string home = s.temp.path + "/home";
         MakeDirectory(home);
         WriteFileBytes(home + "/.bashrc", "the owner's own settings\n");
         GiveTree(home, s.a.user);
         EXPECT_EQ(rename((board + "/AFILES").c_str(), (board + "/AFILES.old").c_str()), 0);
         MakeDirectory(board + "/AFILES");
         EXPECT_EQ(symlink((home + "/.bashrc").c_str(), (board + "/AFILES/VANTLE.ANS").c_str()), 0);
         GiveTree(board + "/AFILES", s.b.user);
         return board;
     },
     5, kOthersMayChangeTheBoard,
     [](RootLends& s, const std::string&) {
         EXPECT_EQ(ReadFileBytes(s.temp.path + "/home/.bashrc"), "the owner's own settings\n");
     }},
    {"a Status.Dat of root's that the users' group may write, led to a root-only directory",
     [](RootLends& s) {
         std::string board = RootsBoard(s.temp.path + "/board");
         GiveTo(board + "/Status.Dat", User{0, 0}, UsersGroup(s));
         chmod((board + "/Status.Dat").c_str(), 0664);
         // What the other user may write: a directory only root may read, for the board's.
         std::string hidden = s.temp.path + "/hidden";
         MakeDirectory(hidden);
         chmod(hidden.c_str(), 0700);
         EXPECT_EQ(rename(s.secret.c_str(), (hidden + "/Laston.Dat").c_str()), 0);
         EditStatus(board, [&](StatusRecord& status) { status.dataPath = hidden + "/"; });
         return board;
     },
     5,
     "Runtime error 005 at open Status.Dat: this run is root, and other users than its owner "
     "may write it; run the board as its own user.",
     [](RootLends&, const std::string& board) { ExpectYesterdaysPage(board); }},
    {"a data directory of root's that the users' group may add to, though not remove from",
     [](RootLends& s) {
         std::string board = RootsBoard(s.temp.path + "/board");
         GiveTo(board + "/DATA", User{0, 0}, UsersGroup(s));
         chmod((board + "/DATA").c_str(), 01775);
         return board;
     },
     5,
     "Runtime error 005 at open DATA/Laston.Dat: this run is root, and another user can "
     "change the directory of DATA/Laston.Dat; run it as the board's own user.",
     [](RootLends&, const std::string& board) { ExpectYesterdaysPage(board); }},
    {"a user's board that the users' group may add to, though not remove from",
     [](RootLends& s) {
         std::string board = s.UsersBoard("board", s.a.user);
         GiveTo(board, s.a.user, UsersGroup(s));
         chmod(board.c_str(), 01775);
         return board;
     },
     5, kOthersMayChangeTheBoard,
     [](RootLends&, const std::string& board) { ExpectYesterdaysPage(board); }},
    {"a data directory reached by going up into a directory others may change",
     [](RootLends& s) {
         std::string top = s.temp.path + "/top";
         std::string board = RootsBoard(top + "/board");
         EXPECT_EQ(rename((board + "/DATA").c_str(), (top + "/DATA").c_str()), 0);
         EditStatus(board, [](StatusRecord& status) { status.dataPath = "..\\DATA\\"; });
         chmod(top.c_str(), 0777);
         return board;
     },
     5,
     "Runtime error 005 at open ../DATA/Laston.Dat: .. may be changed by other users than "
     "its owner, so a run as root does not go that way; run the board as its own user.",
     [](RootLends&, const std::string& board) { ExpectYesterdaysPage(board); }},
    {"a user listed in root's group, with a file only root's group may read",
     [](RootLends& s) {
         std::string board = s.UsersBoard("board", s.a.user);
         EXPECT_EQ(std::system(("gpasswd -a " + s.a.name + " root >/dev/null").c_str()), 0);
         WriteFileBytes(board + "/DATA/Laston.Dat", CallersNamed(kRootsBytes));
         GiveTo(board + "/DATA/Laston.Dat", User{0, 0});
         chmod((board + "/DATA/Laston.Dat").c_str(), 0640);
         return board;
     },
     5, "Runtime error 005 at open DATA/Laston.Dat: Permission denied.",
     [](RootLends& s, const std::string& board) {
         std::system(("gpasswd -d " + s.a.name + " root >/dev/null").c_str());
         ExpectYesterdaysPage(board);
     }},
    {"a bulletin directory the run may write but not read",
     [](RootLends& s) {
         std::string board = s.UsersBoard("board", s.a.user);
         chmod((board + "/AFILES").c_str(), 0300);
         return board;
     },
     0, "",
     [](RootLends&, const std::string& board) {
         chmod((board + "/AFILES").c_str(), 0755);
         EXPECT_NE(ReadFileBytes(board + "/AFILES/VANTLE.ANS"), kOldPage);
     }},
};

class Attacks : public RootLends, public testing::WithParamInterface<LendCase> {};

TEST_P(Attacks, LendNothingOfAnotherUsers) {
    const LendCase& c = GetParam();
    std::string board = c.prepare(*this);
    if (HasFailure()) return;
    RunResult run = RunProgram(board, {"1", "AFILES/VANTLE.ANS"});
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    std::string report = Expanded(c.report, *this);
    EXPECT_EQ(run.out, report.empty() ? "" : report + "\r\n");
    ExpectNothingLent(board + "/AFILES/VANTLE.ANS", run);
    c.check(*this, board);
}

INSTANTIATE_TEST_SUITE_P(Cases, Attacks, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LendCase>& info) {
                             return CaseName(info.param.what);
                         });

// A user whose own group is root's is never acted for: the run would hold root's group.
TEST_F(RootLends, AnOwnerWhoseOwnGroupIsRootsIsRefused) {
    MadeUser rootsGroup("-g 0");
    if (!rootsGroup.made) GTEST_SKIP() << "useradd cannot make a user of group 0 here";
    std::string board = UsersBoard("board", rootsGroup.user);
    RunResult run = RunProgram(board, {"1", "AFILES/VANTLE.ANS"});
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out, "Runtime error 005 at act as the board's owner uid " +
                           std::to_string(rootsGroup.user.uid) +
                           ": its own group is root's, which a run as root never lends.\r\n");
    ExpectYesterdaysPage(board);
}

// An access list in the kernel's form: entries of a tag, a permission and an id, little-endian.
std::string AccessList(const std::vector<std::array<std::uint32_t, 3>>& entries) {
    std::string bytes;
    auto put = [&](std::uint32_t value, int count) {
        for (int at = 0; at < count; ++at) bytes += static_cast<char>(value >> (8 * at) & 0xFF);
    };
    put(2, 4);
    for (const auto& [tag, permission, id] : entries) {
        put(tag, 2);
        put(permission, 2);
        put(id, 4);
    }
    return bytes;
}

// Who an access list lets write a board file or add to its directory, after its mask: a
// run as root reads nothing that another user may write, and reads what only the board's
// owner and root may. In root's board, and in the first user's.
TEST_F(RootLends, AnAccessListIsReadForWhoElseMayWrite) {
    const std::uint32_t kNone = 0xFFFFFFFF;
    enum Tag : std::uint32_t {
        kOwner = 1,
        kUser = 2,
        kOwnersGroup = 4,
        kGroup = 8,
        kMask = 16,
        kOthers = 32
    };
    group = std::make_unique<MadeGroup>(std::vector<std::string>{a.name, b.name});
    ASSERT_TRUE(group->made);
    const std::string kRefusedStatus =
        "Runtime error 005 at open Status.Dat: this run is root, and other users than its "
        "owner may write it; run the board as its own user.\r\n";
    const struct {
        const char* what;
        bool usersBoard;
        const char* file;
        std::vector<std::array<std::uint32_t, 3>> list;  // the named entries and the mask
        std::string report;                              // empty: the page is made
    } kCases[] = {
        {"another user named",
         false,
         "Status.Dat",
         {{kUser, 6, b.user.uid}, {kMask, 6, kNone}},
         kRefusedStatus},
        {"another user named, on the data directory",
         false,
         "DATA",
         {{kUser, 7, b.user.uid}, {kMask, 7, kNone}},
         "Runtime error 005 at open DATA/Laston.Dat: DATA may be changed by other users than "
         "its owner, so a run as root does not go that way; run the board as its own user.\r\n"},
        {"another user named, but the mask lets nobody write",
         false,
         "Status.Dat",
         {{kUser, 6, b.user.uid}, {kMask, 4, kNone}},
         ""},
        {"a group with other members named",
         false,
         "Status.Dat",
         {{kGroup, 6, group->gid}, {kMask, 6, kNone}},
         kRefusedStatus},
        {"the board's owner named",
         true,
         "DATA/Laston.Dat",
         {{kUser, 6, a.user.uid}, {kMask, 6, kNone}},
         ""},
        {"root named", true, "DATA/Laston.Dat", {{kUser, 6, 0}, {kMask, 6, kNone}}, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string name = CaseName(c.what);
        std::string board =
            c.usersBoard ? UsersBoard(name, a.user) : RootsBoard(temp.path + "/" + name);
        std::string path = board + "/" + c.file;
        std::uint32_t rights = std::string(c.file) == "DATA" ? 7 : 6;
        std::vector<std::array<std::uint32_t, 3>> list = {{kOwner, rights, kNone}};
        for (const auto& entry : c.list)
            if (entry[0] == kUser) list.push_back(entry);
        list.push_back({kOwnersGroup, rights & 5, kNone});
        for (const auto& entry : c.list)
            if (entry[0] == kGroup || entry[0] == kMask) list.push_back(entry);
        list.push_back({kOthers, rights & 5, kNone});
        std::string bytes = AccessList(list);
        if (setxattr(path.c_str(), "system.posix_acl_access", bytes.data(), bytes.size(), 0) != 0)
            GTEST_SKIP() << "this file system keeps no access lists: " << std::strerror(errno);
        RunResult run = RunProgram(board, {"1", "AFILES/VANTLE.ANS"});
        if (c.report.empty()) {
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_EQ(ReadFileBytes(board + "/AFILES/VANTLE.ANS"), ReadGolden("sample_code1.txt"));
            continue;
        }
        EXPECT_EQ(run.status, 5);
        EXPECT_EQ(run.out, c.report);
        ExpectYesterdaysPage(board);
    }
}

// Without /proc (a container or a chroot that mounts none), who may write a file is still
// read, from the file itself: a root board and a user's board get their pages.
TEST_F(RootLends, WithoutProcBoardsAreReadAsWithIt) {
    if (access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "unshare is not installed";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers read their own settings from /proc";
#endif
    for (bool users : {false, true}) {
        SCOPED_TRACE(users ? "a user's board" : "root's board");
        std::string board = users ? UsersBoard("users", a.user) : RootsBoard(temp.path + "/roots");
        RunOptions options;
        options.program = "/usr/bin/unshare";
        options.emulator.clear();
        std::vector<std::string> arguments = {"-m", "/bin/sh", "-c",
                                              "umount -l /proc && exec \"$@\"", "sh"};
        std::vector<std::string> emulator = TestEmulator();
        arguments.insert(arguments.end(), emulator.begin(), emulator.end());
        arguments.insert(arguments.end(), {TestProgram(), "1", "AFILES/VANTLE.ANS"});
        RunResult run = RunProgram(board, arguments, options);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(ReadFileBytes(board + "/AFILES/VANTLE.ANS"), ReadGolden("sample_code1.txt"));
    }
}

// A pipe whose reader holds it open and takes nothing never holds the run for ever.
TEST_F(RootLends, AFullPipeEndsTheRunAfterTenSeconds) {
    std::string board = UsersBoard("board", a.user);
    std::string fifo = board + "/AFILES/VANTLE.ANS";
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    GiveTo(fifo, a.user);
    int held = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(held, 0);
    fcntl(held, F_SETPIPE_SZ, 4096);
    char bytes[4096] = {};
    while (write(held, bytes, sizeof bytes) > 0) {
    }
    auto started = std::chrono::steady_clock::now();
    RunResult run = RunProgram(board, {"1", "AFILES/VANTLE.ANS"});
    auto took = std::chrono::steady_clock::now() - started;
    close(held);
    EXPECT_EQ(run.status, 162) << run.out;
    EXPECT_EQ(run.out,
              "Runtime error 162 at write AFILES/VANTLE.ANS: took nothing for 10 seconds, so the "
              "rest of the page is not written.\r\n");
    EXPECT_GE(took, std::chrono::seconds(9));
    EXPECT_LT(took, std::chrono::seconds(20));
}

// The C library's own real-time signals end the run as any other does, with the page whole
// and nothing left beside it: held where the page goes in place, handled elsewhere.
struct SignalStep {
    const char* call;  // where the run is held
    bool inPlace;      // the bulletin has a second name, so its page goes in place
    int signal;
};

class LibrarysSignals : public RootLends, public testing::WithParamInterface<SignalStep> {};

TEST_P(LibrarysSignals, LeaveOnePageWhole) {
    if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    const SignalStep& step = GetParam();
    std::string board = UsersBoard("board", a.user);
    std::string page = board + "/AFILES/VANTLE.ANS";
    if (step.inPlace) {
        ASSERT_EQ(link(page.c_str(), (board + "/AFILES/COPY.ANS").c_str()), 0);
    }
    // Held once the call is made, so that the signal comes with the page half-written.
    std::string held = std::string("inject=") + step.call + ":delay_exit=3000000:when=1";
    TracedRun traced =
        UnderStrace({"-f", "-o", "/dev/null", "-e", std::string("trace=") + step.call, "-e", held},
                    {"1", "AFILES/VANTLE.ANS"});
    traced.options.noCoreDumps = true;
    StartedRun run = StartProgram(board, traced.arguments, traced.options);
    int program = -1;
    for (int tries = 0; tries < 300 && program <= 0; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        program = TracedProgramOf(run.pid);
    }
    ASSERT_GT(program, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // on to the held call
    kill(program, step.signal);
    RunResult result = FinishProgram(run);
    EXPECT_EQ(result.status, 128 + step.signal) << result.out;
    std::string now = ReadFileBytes(page);
    EXPECT_TRUE(now == kOldPage || now == ReadGolden("sample_code1.txt")) << now.size() << " bytes";
    ExpectNothingLent(page, result);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LibrarysSignals,
    testing::Values(SignalStep{"ftruncate", true, 32}, SignalStep{"ftruncate", true, 33},
                    SignalStep{"write", false, 32}, SignalStep{"write", false, 33}),
    [](const testing::TestParamInfo<SignalStep>& info) {
        return std::string(info.param.call) + "_" + std::to_string(info.param.signal);
    });

// Where the directory cannot be opened to be synced, the file system that holds it is, so
// that the page in place survives a power cut.
TEST_F(RootLends, ADirectoryThatCannotBeReadHasItsFileSystemSynced) {
    if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    std::string board = UsersBoard("board", a.user);
    chmod((board + "/AFILES").c_str(), 0300);
    TracedRun traced = UnderStrace({"-f", "-o", temp.path + "/trace", "-e", "trace=syncfs"},
                                   {"1", "AFILES/VANTLE.ANS"});
    RunResult run = RunProgram(board, traced.arguments, traced.options);
    chmod((board + "/AFILES").c_str(), 0755);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(ReadFileBytes(temp.path + "/trace").find("syncfs("), std::string::npos);
    EXPECT_NE(ReadFileBytes(board + "/AFILES/VANTLE.ANS"), kOldPage);
}

}  // namespace
