// How a new page takes the place of the old one.
#include <gtest/gtest.h>

#include <unistd.h>

#include "board_fixture.h"
#include "golden.h"

namespace {

struct Board {
    Board() { WriteBoard(temp.path, SampleBoardFiles()); }
    std::string Path(const std::string& name) const { return temp.path + "/" + name; }
    TempDir temp;
};

std::string ExpectedPage(int code) {
    return ReadGolden("sample_code" + std::to_string(code) + ".txt");
}

TEST(Replacement, NewBulletinGetsAPlainCreatesPermissions) {
    if (TestingWindowsProgram()) GTEST_SKIP() << "POSIX only: permissions and the umask";
    Board board;
    ASSERT_EQ(RunProgram(board.temp.path, {"4", "VANTLE.ANS"}).status, 0);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(StatOf(board.Path("VANTLE.ANS")).st_mode & 07777, 0666 & ~mask);
}

TEST(Replacement, OldBulletinIsReplacedWholeAndKeepsItsPermissions) {
    Board board;
    WriteFileBytes(board.Path("VANTLE.ANS"), std::string(20000, 'x'));
    chmod(board.Path("VANTLE.ANS").c_str(), 0640);
    ASSERT_EQ(RunProgram(board.temp.path, {"4", "VANTLE.ANS"}).status, 0);
    EXPECT_EQ(ReadFileBytes(board.Path("VANTLE.ANS")), ExpectedPage(4));
    // Windows keeps the old file's attributes and access control list instead.
    if (!TestingWindowsProgram()) {
        EXPECT_EQ(StatOf(board.Path("VANTLE.ANS")).st_mode & 07777, 0640u);
    }
    EXPECT_EQ(DirectoryEntries(board.temp.path),
              (std::vector<std::string>{"DATA", "Status.Dat", "VANTLE.ANS"}));
}

TEST(Replacement, SymbolicLinkReplacesTheFileItPointsTo) {
    if (TestingWindowsProgram()) GTEST_SKIP() << "POSIX only: symbolic links";
    Board board;
    MakeDirectory(board.Path("pages"));
    WriteFileBytes(board.Path("pages/real.ans"), "old");
    ASSERT_EQ(symlink("pages/real.ans", board.Path("VANTLE.ANS").c_str()), 0);
    ASSERT_EQ(RunProgram(board.temp.path, {"4", "VANTLE.ANS"}).status, 0);
    EXPECT_TRUE(S_ISLNK(StatOf(board.Path("VANTLE.ANS")).st_mode));
    EXPECT_EQ(ReadFileBytes(board.Path("pages/real.ans")), ExpectedPage(4));
    EXPECT_EQ(DirectoryEntries(board.Path("pages")), std::vector<std::string>{"real.ans"});
}

TEST(Replacement, NamesAreUsedWhole) {
    for (std::size_t length : {100u, 255u}) {
        Board board;
        std::string name(length, 'n');
        ASSERT_EQ(RunProgram(board.temp.path, {"4", name}).status, 0) << length;
        EXPECT_EQ(ReadFileBytes(board.Path(name)), ExpectedPage(4)) << length;
        EXPECT_EQ(DirectoryEntries(board.temp.path),
                  (std::vector<std::string>{"DATA", "Status.Dat", name}));
    }
}

TEST(Replacement, DevicesAreWrittenDirectly) {
    if (TestingWindowsProgram())
        GTEST_SKIP() << "POSIX only: /dev/null; Windows writes NUL directly";
    Board board;
    RunResult run = RunProgram(board.temp.path, {"4", "/dev/null"});
    EXPECT_EQ(run.status, 0) << run.out;
}

TEST(Replacement, BulletinTheUserMayNotWriteStaysUntouched) {
    if (TestingWindowsProgram())
        GTEST_SKIP() << "POSIX only: permissions, and a user to lose them as";
    if (!RunningAsRoot() && access("/", W_OK) == 0) GTEST_SKIP() << "cannot lose write access here";
    Board board;
    chmod(board.temp.path.c_str(), 0777);
    WriteFileBytes(board.Path("VANTLE.ANS"), "old page");
    chmod(board.Path("VANTLE.ANS").c_str(), 0444);
    RunOptions options;
    options.asUnprivilegedUser = true;
    RunResult run = RunProgram(board.temp.path, {"4", "VANTLE.ANS"}, options);
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out, "Runtime error 005 at create VANTLE.ANS: Permission denied.\r\n");
    EXPECT_EQ(ReadFileBytes(board.Path("VANTLE.ANS")), "old page");
    EXPECT_EQ(DirectoryEntries(board.temp.path),
              (std::vector<std::string>{"DATA", "Status.Dat", "VANTLE.ANS"}));
}

TEST(Replacement, DirectoryThatRefusesNewFilesGetsThePageInPlace) {
    if (TestingWindowsProgram())
        GTEST_SKIP() << "POSIX only: permissions, and a user to lose them as";
    Board board;
    MakeDirectory(board.Path("pages"));
    WriteFileBytes(board.Path("pages/VANTLE.ANS"), std::string(9000, 'x'));
    chmod(board.Path("pages/VANTLE.ANS").c_str(), 0666);
    chmod(board.Path("pages").c_str(), 0555);
    ino_t inode = StatOf(board.Path("pages/VANTLE.ANS")).st_ino;
    RunOptions options;
    options.asUnprivilegedUser = true;
    RunResult run = RunProgram(board.temp.path, {"4", "pages/VANTLE.ANS"}, options);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(board.Path("pages/VANTLE.ANS")), ExpectedPage(4));
    EXPECT_EQ(StatOf(board.Path("pages/VANTLE.ANS")).st_ino, inode);
}

TEST(Replacement, DirectoryThatRefusesNewFilesWithoutAnOldBulletinIsAccessRefused) {
    if (TestingWindowsProgram())
        GTEST_SKIP() << "POSIX only: permissions, and a user to lose them as";
    Board board;
    MakeDirectory(board.Path("pages"));
    chmod(board.Path("pages").c_str(), 0555);
    RunOptions options;
    options.asUnprivilegedUser = true;
    RunResult run = RunProgram(board.temp.path, {"4", "pages/VANTLE.ANS"}, options);
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out, "Runtime error 005 at create pages/VANTLE.ANS: Permission denied.\r\n");
    EXPECT_EQ(DirectoryEntries(board.Path("pages")), std::vector<std::string>{});
}

}  // namespace

namespace {

// A slip of the fingers must not put the page over the board's own data.
TEST(Replacement, BoardFilesAreNeverReplaced) {
    // The bulletin's name is used as given, so these are the board's files themselves:
    // ZLOG.DAT is what the run finds for Zlog.Dat, and the link leads to Laston.Dat.
    for (const char* name :
         {"Status.Dat", "./Status.Dat", "DATA/Laston.Dat", "DATA/ZLOG.DAT", "link"}) {
        Board board;
        BoardFiles dos = SampleBoardFiles();
        rename(board.Path("DATA/Zlog.Dat").c_str(), board.Path("DATA/ZLOG.DAT").c_str());
        ASSERT_EQ(symlink("DATA/Laston.Dat", board.Path("link").c_str()), 0);
        RunResult run = RunProgram(board.temp.path, {"1", name});
        EXPECT_EQ(run.status, 5) << name;
        EXPECT_EQ(
            run.out.rfind(
                "Runtime error 005 at create " + std::string(name) + ": is the board's own ", 0),
            0u)
            << run.out;
        EXPECT_EQ(ReadFileBytes(board.Path("Status.Dat")), dos.status) << name;
        EXPECT_EQ(ReadFileBytes(board.Path("DATA/Laston.Dat")), dos.laston) << name;
        EXPECT_EQ(ReadFileBytes(board.Path("DATA/ZLOG.DAT")), dos.zlog) << name;
    }
}

}  // namespace
