// A run started by root in a board that belongs to an ordinary user is that user's run: it
// writes what the user could write and reads what the user could read, so a link the user
// puts in the board cannot make root write or show root's own files.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

#include "board_fixture.h"
#include "root_fixture.h"
#include "golden.h"

namespace {

const char* const kOldPage = "yesterday's page\r\n";
const char* const kRootsBytes = "ROOT ONLY: the machine's own secret";

// The board in `board`, yesterday's page in it, and root's own directory beside it in `root`
// (root's, 0755), where the cases keep the files the board's user links to.
struct OwnerRun {
    std::string board;
    std::string root;
    uid_t user = 0;  // who the board belongs to
    gid_t group = 0;
    std::string program = TestProgram();
    std::vector<std::string> arguments = {"1", "VANTLE.ANS"};
    std::string runIn;  // where the run starts; the board by default
};

struct OwnerCase {
    const char* what;
    std::function<void(OwnerRun&)> prepare;  // after the board is given to its user
    int status;
    std::string report;                                            // standard output
    std::function<void(const OwnerRun&, const RunResult&)> check;  // what else must hold
};

void GiveTree(const std::string& top, uid_t user, gid_t group) {
    ASSERT_EQ(lchown(top.c_str(), user, group), 0) << top;
    for (auto& entry : std::filesystem::recursive_directory_iterator(top))
        ASSERT_EQ(lchown(entry.path().c_str(), user, group), 0) << entry.path();
}

// A link in the board, made by the board's user, to `target`.
void UsersLink(const OwnerRun& s, const std::string& target, const std::string& name) {
    std::string path = s.board + "/" + name;
    unlink(path.c_str());
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
    ASSERT_EQ(lchown(path.c_str(), s.user, s.group), 0) << path;
}

// One of root's files that only root may read: `bytes`, mode 0600.
std::string RootOnlyFile(const OwnerRun& s, const std::string& name, const std::string& bytes) {
    std::string path = s.root + "/" + name;
    WriteFileBytes(path, bytes);
    chmod(path.c_str(), 0600);
    return path;
}

// The last callers' file with root's bytes for a caller's name.
std::string RootsLastCallers() {
    LastCaller caller;
    caller.number = 1;
    caller.userName = kRootsBytes;
    return EncodeLastCaller(caller);
}

void ExpectNoneOfRootsBytes(const OwnerRun& s, const RunResult& run) {
    EXPECT_EQ(run.out.find("ROOT ONLY"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("ROOT ONLY"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(s.board + "/VANTLE.ANS").find("ROOT ONLY"), std::string::npos);
}

void ExpectOldPage(const OwnerRun& s, const RunResult&) {
    EXPECT_TRUE(ReadFileBytes(s.board + "/VANTLE.ANS") == kOldPage) << "yesterday's page is gone";
}

// A report that names a directory of the test's own, which the case checks itself.
const std::string kReportCheckedByTheCase = "(the case checks the report)";

const OwnerCase kCases[] = {
    {"the page is the board's user's", [](OwnerRun&) {}, 0, "",
     [](const OwnerRun& s, const RunResult&) {
         EXPECT_EQ(ReadFileBytes(s.board + "/VANTLE.ANS"), ReadGolden("sample_code1.txt"));
         struct stat page = StatOf(s.board + "/VANTLE.ANS");
         EXPECT_EQ(page.st_uid, s.user);
         EXPECT_EQ(page.st_gid, s.group);
     }},
    {"a new page is made by the board's user", [](OwnerRun& s) { s.arguments[1] = "NEW.ANS"; }, 0,
     "",
     [](const OwnerRun& s, const RunResult&) {
         struct stat page = StatOf(s.board + "/NEW.ANS");
         EXPECT_EQ(page.st_uid, s.user);
         EXPECT_EQ(page.st_gid, s.group);
     }},
    {"a bulletin linked by the user to root's file leaves the file as it was",
     [](OwnerRun& s) {
         WriteFileBytes(s.root + "/motd", kRootsBytes);
         chmod((s.root + "/motd").c_str(), 0644);
         UsersLink(s, s.root + "/motd", "VANTLE.ANS");
     },
     5, "Runtime error 005 at create VANTLE.ANS: Permission denied.\r\n",
     [](const OwnerRun& s, const RunResult&) {
         EXPECT_EQ(ReadFileBytes(s.root + "/motd"), kRootsBytes);
         EXPECT_EQ(StatOf(s.root + "/motd").st_uid, 0u);
         EXPECT_EQ(DirectoryEntries(s.root), std::vector<std::string>{"motd"})
             << "something was left beside root's file";
     }},
    {"a Laston.Dat linked by the user to a root-only file is not read",
     [](OwnerRun& s) {
         UsersLink(s, RootOnlyFile(s, "callers", RootsLastCallers()), "DATA/Laston.Dat");
     },
     5, "Runtime error 005 at open DATA/Laston.Dat: Permission denied.\r\n",
     [](const OwnerRun& s, const RunResult& run) {
         ExpectNoneOfRootsBytes(s, run);
         ExpectOldPage(s, run);
     }},
    {"a Status.Dat linked by the user to a root-only file is not read",
     [](OwnerRun& s) {
         BoardFiles files = SampleBoardFiles();
         StatusRecord status = DecodeStatusRecord(files.status);
         status.boardName = kRootsBytes;
         UsersLink(s, RootOnlyFile(s, "status", EncodeStatusRecord(status)), "Status.Dat");
     },
     5, "Runtime error 005 at open Status.Dat: Permission denied.\r\n",
     [](const OwnerRun& s, const RunResult& run) {
         EXPECT_NE(run.err.find("could not find the Status.Dat"), std::string::npos) << run.err;
         ExpectNoneOfRootsBytes(s, run);
         ExpectOldPage(s, run);
     }},
    {"vantle-board does not show a root-only Laston.Dat the user linked to",
     [](OwnerRun& s) {
         UsersLink(s, RootOnlyFile(s, "callers", RootsLastCallers()), "DATA/Laston.Dat");
         s.program = TestBoardProgram();
         s.arguments = {};
     },
     5, "", ExpectNoneOfRootsBytes},
    {"vantle-board given the board's directory reads it as the board's user",
     [](OwnerRun& s) {
         UsersLink(s, RootOnlyFile(s, "callers", RootsLastCallers()), "DATA/Laston.Dat");
         s.program = TestBoardProgram();
         s.arguments = {s.board};
         s.runIn = s.root;
     },
     5, "", ExpectNoneOfRootsBytes},
    {"a known owner's new page has the owner's own group, not the directory's",
     [](OwnerRun& s) {
         GiveTree(s.board, s.user, 0);
         s.arguments[1] = "NEW.ANS";
     },
     0, "",
     [](const OwnerRun& s, const RunResult&) {
         struct stat page = StatOf(s.board + "/NEW.ANS");
         EXPECT_EQ(page.st_uid, s.user);
         EXPECT_EQ(page.st_gid, s.group);
     }},
    {"an owner the user database does not know has the directory's group",
     [](OwnerRun& s) {
         s.user = 4000000001u;
         s.group = 4000000002u;
         if (getpwuid(s.user) != nullptr) GTEST_SKIP() << "uid " << s.user << " is someone's";
         GiveTree(s.board, s.user, s.group);
     },
     0, "",
     [](const OwnerRun& s, const RunResult&) {
         struct stat page = StatOf(s.board + "/VANTLE.ANS");
         EXPECT_EQ(page.st_uid, s.user);
         EXPECT_EQ(page.st_gid, s.group);
     }},
    {"a board of root's own is root's run, as before",
     [](OwnerRun& s) {
         s.user = 0;
         s.group = 0;
         GiveTree(s.board, 0, 0);
         // Root still reads what only root may.
         WriteFileBytes(s.board + "/DATA/Laston.Dat", SampleBoardFiles().laston);
         chmod((s.board + "/DATA/Laston.Dat").c_str(), 0600);
     },
     0, "",
     [](const OwnerRun& s, const RunResult&) {
         EXPECT_EQ(ReadFileBytes(s.board + "/VANTLE.ANS"), ReadGolden("sample_code1.txt"));
         EXPECT_EQ(StatOf(s.board + "/VANTLE.ANS").st_uid, 0u);
     }},
    // The group of a directory made by root and given to a uid: root's, never to be taken.
    {"an owner the user database does not know, with root's group, is refused",
     [](OwnerRun& s) {
         s.user = 4000000001u;
         if (getpwuid(s.user) != nullptr) GTEST_SKIP() << "uid " << s.user << " is someone's";
         GiveTree(s.board, s.user, 0);
     },
     5,
     "Runtime error 005 at act as the board's owner uid 4000000001: unknown to the user "
     "database, with root's group.\r\n",
     [](const OwnerRun& s, const RunResult&) {
         EXPECT_EQ(ReadFileBytes(s.board + "/VANTLE.ANS"), kOldPage);
     }},
    // The directory is root's, but Status.Dat is the user's, and says where the data is.
    {"in a directory of root's, the owner of Status.Dat is who the run acts for",
     [](OwnerRun& s) {
         ASSERT_EQ(chown(s.board.c_str(), 0, 0), 0);
         ASSERT_EQ(chmod(s.board.c_str(), 0755), 0);
         EditStatus(s.board, [&](StatusRecord& status) { status.dataPath = s.root + "/"; });
         WriteFileBytes(s.root + "/Laston.Dat", RootsLastCallers());
         WriteFileBytes(s.root + "/Zlog.Dat", SampleBoardFiles().zlog);
         chmod((s.root + "/Laston.Dat").c_str(), 0600);
         chmod((s.root + "/Zlog.Dat").c_str(), 0600);
     },
     5, kReportCheckedByTheCase,
     [](const OwnerRun& s, const RunResult& run) {
         EXPECT_EQ(run.out.rfind("Runtime error 005 at open " + s.root + "/Laston.Dat: ", 0), 0u)
             << run.out;
         EXPECT_EQ(ReadFileBytes(s.board + "/VANTLE.ANS"), kOldPage);
         EXPECT_EQ(run.out.find(kRootsBytes), std::string::npos);
     }},
    // As /tmp or /run/lock: a user who put a board there, or swapped a board's path to it,
    // would have root read whatever its Status.Dat names.
    {"a board directory of root's that others may write is refused",
     [](OwnerRun& s) {
         ASSERT_EQ(chown(s.board.c_str(), 0, 0), 0);
         ASSERT_EQ(chmod(s.board.c_str(), 01777), 0);
         EditStatus(s.board, [&](StatusRecord& status) { status.dataPath = s.root + "/"; });
         WriteFileBytes(s.root + "/Laston.Dat", RootsLastCallers());
         WriteFileBytes(s.root + "/Zlog.Dat", SampleBoardFiles().zlog);
         chmod((s.root + "/Laston.Dat").c_str(), 0600);
     },
     5,
     "Runtime error 005 at act as the board's owner: the board's directory is root's, but "
     "others may write it, so a run as root does not read it.\r\n",
     [](const OwnerRun& s, const RunResult& run) {
         EXPECT_EQ(ReadFileBytes(s.board + "/VANTLE.ANS"), kOldPage);
         EXPECT_EQ(run.out.find(kRootsBytes), std::string::npos);
     }},
};

void PrintTo(const OwnerCase& c, std::ostream* out) { *out << c.what; }

// Root runs the program in a board of its own, given to nobody, with yesterday's page.
class RootRun : public testing::Test {
protected:
    void SetUp() override {
        if (TestingWindowsProgram()) GTEST_SKIP() << "POSIX only: users and groups";
        if (!RunningAsRoot()) GTEST_SKIP() << "only a run by root acts as the board's owner";
        User nobody = Nobody();
        if (nobody.uid == 0) GTEST_SKIP() << "no user nobody";
        setup_.board = temp_.path + "/board";
        setup_.root = temp_.path + "/root";
        setup_.user = nobody.uid;
        setup_.group = nobody.gid;
        WriteBoard(setup_.board, SampleBoardFiles());
        WriteFileBytes(setup_.board + "/VANTLE.ANS", kOldPage);
        GiveTree(setup_.board, setup_.user, setup_.group);
        MakeDirectory(setup_.root);
    }

    TempDir temp_;
    OwnerRun setup_;
};

class BoardOwner : public RootRun, public testing::WithParamInterface<OwnerCase> {};

TEST_P(BoardOwner, RunsAsTheBoardsUser) {
    const OwnerCase& c = GetParam();
    c.prepare(setup_);
    if (IsSkipped() || HasFatalFailure()) return;
    BoardSnapshot board = SnapshotBoard(setup_.board);
    RunOptions options;
    options.program = setup_.program;
    RunResult run =
        RunProgram(setup_.runIn.empty() ? setup_.board : setup_.runIn, setup_.arguments, options);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    if (setup_.program == TestProgram()) {
        if (c.report != kReportCheckedByTheCase) {
            EXPECT_EQ(run.out, c.report);
        }
    }
    c.check(setup_, run);
    EXPECT_TRUE(SnapshotBoard(setup_.board) == board) << "the run changed the board's files";
}

INSTANTIATE_TEST_SUITE_P(Cases, BoardOwner, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<OwnerCase>& info) {
                             return CaseName(info.param.what);
                         });

// The names opened after the program started, from strace's output.
std::vector<std::string> OpenedNames(const std::string& trace) {
    std::vector<std::string> names;
    std::regex opened(R"re(open(?:at)?\((?:AT_FDCWD, |\d+, )?"([^"]*)")re");
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, opened)) names.push_back(match[1]);
    }
    return names;
}

struct RefusedIdentityCase {
    const char* what;
    std::string call;   // the system call made to fail
    std::string fault;  // as strace injects it
    std::string report;
};

const RefusedIdentityCase kRefusals[] = {
    {"groups refused", "setgroups", "error=EPERM",
     "act as the board's owner uid {uid}: Operation not permitted"},
    {"group refused", "setresgid", "error=EPERM",
     "act as the board's owner uid {uid}: Operation not permitted"},
    {"user refused", "setresuid", "error=EPERM",
     "act as the board's owner uid {uid}: Operation not permitted"},
    {"user refused for want of memory", "setresuid", "error=ENOMEM",
     "act as the board's owner uid {uid}: Cannot allocate memory"},
    {"root comes back", "setuid", "retval=0",
     "act as the board's owner uid {uid}: root could be regained"},
};

void PrintTo(const RefusedIdentityCase& c, std::ostream* out) { *out << c.what; }

class RefusedIdentity : public RootRun, public testing::WithParamInterface<RefusedIdentityCase> {};

// Whatever part of the change fails, the run ends with 5 and its report before it has
// opened anything of the board, and yesterday's page stays.
TEST_P(RefusedIdentity, EndsTheRunBeforeAnyBoardFileIsOpened) {
    if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    const RefusedIdentityCase& c = GetParam();
    std::string tracePath = temp_.path + "/trace";
    // strace changes only calls it traces.
    TracedRun traced = UnderStrace({"-f", "-o", tracePath, "-e", "trace=open,openat," + c.call,
                                    "-e", "inject=" + c.call + ":" + c.fault},
                                   {"1", "VANTLE.ANS"});
    BoardSnapshot board = SnapshotBoard(setup_.board);
    RunResult run = RunProgram(setup_.board, traced.arguments, traced.options);
    std::string report =
        std::regex_replace(c.report, std::regex("\\{uid\\}"), std::to_string(setup_.user));
    EXPECT_EQ(run.status, 5) << run.out << run.err;
    EXPECT_EQ(run.out, "Runtime error 005 at " + report + ".\r\n");
    EXPECT_EQ(run.err, "");
    std::vector<std::string> opened = OpenedNames(ReadFileBytes(tracePath));
    EXPECT_FALSE(opened.empty()) << "strace saw no open at all";
    for (const std::string& name : opened)
        for (const char* boardFile :
             {"Status.Dat", "Laston.Dat", "Zlog.Dat", "VANTLE.ANS", ".vantle-"})
            EXPECT_EQ(name.find(boardFile), std::string::npos) << name << " was opened";
    EXPECT_TRUE(ReadFileBytes(setup_.board + "/VANTLE.ANS") == kOldPage);
    EXPECT_EQ(DirectoryEntries(setup_.board),
              (std::vector<std::string>{"DATA", "Status.Dat", "VANTLE.ANS"}));
    EXPECT_TRUE(SnapshotBoard(setup_.board) == board);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedIdentity, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusedIdentityCase>& info) {
                             return CaseName(info.param.what);
                         });

}  // namespace
