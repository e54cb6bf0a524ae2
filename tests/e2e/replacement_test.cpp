// How a new page takes the place of the old one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>

#include "board_fixture.h"
#include "golden.h"
#include "root_fixture.h"

namespace {

// Runs the program in a temporary board directory and checks what becomes of a file that already
// bears the output page's name. The page can arrive in two ways: a new file takes over the name,
// or the bytes are written into the old file. The tests set up the old file's mode, owner, links
// or surroundings, run the program through RunProgram, then compare bytes and metadata. An inode
// number taken before the run tells the two ways apart, since it stays the same only when the old
// file was written in place. Exact directory listings show that nothing extra stays behind.
struct Board {
    Board() { WriteBoard(temp.path, SampleBoardFiles()); }
    std::string Path(const std::string& name) const { return temp.path + "/" + name; }
    TempDir temp;
};

// The code is the same number the run gets as its first argument, so a run with {"4", ...} is
// compared with sample_code4.txt.
std::string ExpectedPage(int code) {
    return ReadGolden("sample_code" + std::to_string(code) + ".txt");
}

TEST(Replacement, NewBulletinGetsAPlainCreatesPermissions) {
    if (TestingWindowsProgram()) GTEST_SKIP() << "POSIX only: permissions and the umask";
    Board board;
    ASSERT_EQ(RunProgram(board.temp.path, {"4", "VANTLE.ANS"}).status, 0);
    // The umask can only be read by setting it, so it is set to 0 for a moment and put back by the
    // next line.
    mode_t mask = umask(0);
    umask(mask);
    // With a umask of 022, for example, 0666 & ~022 gives 0644. The mask 07777 drops the file type
    // bits that st_mode also holds.
    EXPECT_EQ(StatOf(board.Path("VANTLE.ANS")).st_mode & 07777, 0666 & ~mask);
}

TEST(Replacement, OldBulletinIsReplacedWholeAndKeepsItsPermissions) {
    Board board;
    // The filler matters: any x left over from the old file would make the byte comparison below
    // fail.
    WriteFileBytes(board.Path("VANTLE.ANS"), std::string(20000, 'x'));
    // Under the common umask 022 a plain create gives 0644, so 0640 afterwards shows that the mode
    // came from the old file.
    chmod(board.Path("VANTLE.ANS").c_str(), 0640);
    ASSERT_EQ(RunProgram(board.temp.path, {"4", "VANTLE.ANS"}).status, 0);
    EXPECT_EQ(ReadFileBytes(board.Path("VANTLE.ANS")), ExpectedPage(4));
    // Windows keeps the old file's attributes and access control list instead.
    if (!TestingWindowsProgram()) {
        EXPECT_EQ(StatOf(board.Path("VANTLE.ANS")).st_mode & 07777, 0640u);
    }
    // The whole listing is compared, so a working file left beside the bulletin would fail here as
    // an extra name.
    EXPECT_EQ(DirectoryEntries(board.temp.path),
              (std::vector<std::string>{"DATA", "Status.Dat", "VANTLE.ANS"}));
}

// A link as the bulletin stays a link, and the file it leads to gets the page, wherever it
// is and however the link names it.
TEST(Replacement, SymbolicLinkReplacesTheFileItPointsTo) {
    const struct {
        const char* real;  // the file the link leads to
        bool absolute;     // whether the link names it from the root
    } kLinks[] = {{"REAL.ANS", false}, {"pages/real.ans", false}, {"pages/real.ans", true}};
    for (const auto& c : kLinks) {
        Board board;
        MakeDirectory(board.Path("pages"));
        WriteFileBytes(board.Path(c.real), "old");
        std::string leadsTo = c.absolute ? board.Path(c.real) : c.real;
        ASSERT_EQ(symlink(leadsTo.c_str(), board.Path("VANTLE.ANS").c_str()), 0);
        RunResult run = RunProgram(board.temp.path, {"4", "VANTLE.ANS"});
        ASSERT_EQ(run.status, 0) << leadsTo << ": " << run.out;
        EXPECT_TRUE(S_ISLNK(StatOf(board.Path("VANTLE.ANS")).st_mode)) << leadsTo;
        char held[4096] = {};
        ASSERT_GT(readlink(board.Path("VANTLE.ANS").c_str(), held, sizeof held - 1), 0);
        EXPECT_EQ(std::string(held), leadsTo);
        EXPECT_EQ(ReadFileBytes(board.Path(c.real)), ExpectedPage(4)) << leadsTo;
        EXPECT_EQ(DirectoryEntries(board.Path("pages")).size(), c.real[0] == 'p' ? 1u : 0u);
    }
    // Through a linked directory, as AFILES may be on a board that moved its art.
    Board board;
    MakeDirectory(board.Path("ART"));
    ASSERT_EQ(symlink("ART", board.Path("AFILES").c_str()), 0);
    WriteFileBytes(board.Path("ART/VANTLE.ANS"), "old");
    RunResult run = RunProgram(board.temp.path, {"4", "AFILES/VANTLE.ANS"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(board.Path("ART/VANTLE.ANS")), ExpectedPage(4));
    EXPECT_EQ(DirectoryEntries(board.Path("ART")), std::vector<std::string>{"VANTLE.ANS"});
}

TEST(Replacement, NamesAreUsedWhole) {
    // 255 bytes is the longest file name the usual Linux file systems take, so a working name
    // formed by adding to the bulletin's own name would be too long to create.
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
    // Nothing written to /dev/null can be read back, so the exit status is the only evidence here.
    RunResult run = RunProgram(board.temp.path, {"4", "/dev/null"});
    EXPECT_EQ(run.status, 0) << run.out;
}

// /dev/stdout leads through the kernel's own directory of descriptors, where no new file
// can be made: a file that standard output is opened on gets the page in place.
TEST(Replacement, StandardOutputOnAFileGetsThePageInIt) {
    if (TestingWindowsProgram()) GTEST_SKIP() << "POSIX only: /dev/stdout";
    Board board;
    RunResult run = RunProgram(board.temp.path, {"4", "/dev/stdout"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, ReadGolden("sample_code4.txt"));
}

TEST(Replacement, BulletinTheUserMayNotWriteStaysUntouched) {
    if (TestingWindowsProgram())
        GTEST_SKIP() << "POSIX only: permissions, and a user to lose them as";
    // A user other than root who can still write to / is not held back by ordinary permissions, so
    // the 0444 below might not stop the run.
    if (!RunningAsRoot() && access("/", W_OK) == 0) GTEST_SKIP() << "cannot lose write access here";
    Board board;
    // Everyone may create and rename files in this directory, so a replacement would be possible.
    // The refusal has to come from the old file's own 0444.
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
    // The old page is put in place before the directory is closed, because without root nothing
    // could be created there afterwards. The file stays writable at 0666, which leaves writing
    // into it as the one way open.
    chmod(board.Path("pages").c_str(), 0555);
    ino_t inode = StatOf(board.Path("pages/VANTLE.ANS")).st_ino;
    RunOptions options;
    options.asUnprivilegedUser = true;
    RunResult run = RunProgram(board.temp.path, {"4", "pages/VANTLE.ANS"}, options);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(board.Path("pages/VANTLE.ANS")), ExpectedPage(4));
    // The same inode shows that the page went into the existing file.
    EXPECT_EQ(StatOf(board.Path("pages/VANTLE.ANS")).st_ino, inode);
}

TEST(Replacement, DirectoryThatRefusesNewFilesWithoutAnOldBulletinIsAccessRefused) {
    if (TestingWindowsProgram())
        GTEST_SKIP() << "POSIX only: permissions, and a user to lose them as";
    Board board;
    MakeDirectory(board.Path("pages"));
    // With no old file to write into, creating one is the only choice, and 0555 forbids it.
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

// Who may read and write the bulletin, and under which names, stays as it was: where a
// new file cannot carry all of that, the page is written into the old one.

// The file's access list as the file system stores it, or "" when it has none.
std::string AccessList(const std::string& path) {
    char list[4096];
    // A list larger than the buffer makes this call fail, and it would then read as "" just like a
    // file without a list.
    ssize_t size = lgetxattr(path.c_str(), "system.posix_acl_access", list, sizeof list);
    // The stored list is binary and may hold zero bytes, so the string is built from the returned
    // size and not up to the first zero.
    return size < 0 ? "" : std::string(list, static_cast<std::size_t>(size));
}

TEST(Replacement, AccessListOfTheOldBulletinIsKept) {
    if (TestingWindowsProgram()) GTEST_SKIP() << "POSIX only: access lists";
    if (access("/usr/bin/setfacl", X_OK) != 0)
        GTEST_SKIP() << "setfacl is not installed: apt-get install acl";
    Board board;
    std::string page = board.Path("VANTLE.ANS");
    WriteFileBytes(page, "old page");
    chmod(page.c_str(), 0600);
    if (std::system(("setfacl -m u:nobody:rw " + page + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "the file system of " << page << " keeps no access lists";
    std::string list = AccessList(page);
    ASSERT_NE(list, "");
    ino_t inode = StatOf(page).st_ino;

    ASSERT_EQ(RunProgram(board.temp.path, {"4", "VANTLE.ANS"}).status, 0);
    // A different inode means the list compared next was carried over to a new file, not merely
    // left on the old one.
    EXPECT_NE(StatOf(page).st_ino, inode) << "root's run replaces the file";
    EXPECT_EQ(AccessList(page), list);
    // The file was 0600, but once an access list exists the group bits show its mask. The entry
    // for nobody makes that mask rw, which gives 0660.
    EXPECT_EQ(StatOf(page).st_mode & 07777, 0660u);
    EXPECT_EQ(ReadFileBytes(page), ExpectedPage(4));

    // The list still lets nobody write it, though not make files beside it.
    RunOptions asNobody;
    asNobody.asUnprivilegedUser = true;
    // Code 1 is used because the file now holds the page for code 4, so a run that wrote nothing
    // could not pass.
    RunResult run = RunProgram(board.temp.path, {"1", "VANTLE.ANS"}, asNobody);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(page), ExpectedPage(1));
    EXPECT_EQ(AccessList(page), list);
}

// One owner and group for the old bulletin, and the way a run by nobody is expected to update it.
struct OwnerCase {
    uid_t owner;
    gid_t group;
    bool inPlace;  // nobody's new file could not carry this owner and group
};

// Run by nobody in a directory where nobody may make and rename files.
TEST(Replacement, UserWhoCannotGiveAFileAwayWritesItInPlace) {
    if (TestingWindowsProgram()) GTEST_SKIP() << "POSIX only: owners and another user";
    if (!RunningAsRoot()) GTEST_SKIP() << "only root can run the program as another user";
    const uid_t nobody = 65534, root = 0;
    // An ordinary user can neither change a file's owner nor give it to a group they are not in.
    // Nobody's new file would therefore miss both for root:root and the group for nobody:root;
    // only nobody:nobody can be matched by a new file.
    for (OwnerCase c : {OwnerCase{root, root, true}, OwnerCase{nobody, root, true},
                        OwnerCase{nobody, nobody, false}}) {
        Board board;
        chmod(board.temp.path.c_str(), 0777);
        std::string page = board.Path("VANTLE.ANS");
        WriteFileBytes(page, std::string(9000, 'x'));
        ASSERT_EQ(chown(page.c_str(), c.owner, c.group), 0);
        // Mode 0666 lets nobody write even the file owned by root, so writing in place is possible
        // in all three cases.
        chmod(page.c_str(), 0666);
        ino_t inode = StatOf(page).st_ino;
        RunOptions options;
        options.asUnprivilegedUser = true;
        RunResult run = RunProgram(board.temp.path, {"4", "VANTLE.ANS"}, options);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(ReadFileBytes(page), ExpectedPage(4));
        struct stat after = StatOf(page);
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, 0666u);
        // The old file still exists while a new one is being made, so the two cannot share an
        // inode number, and a replacement always shows as a change.
        EXPECT_EQ(after.st_ino == inode, c.inPlace) << c.owner << ":" << c.group;
        EXPECT_EQ(DirectoryEntries(board.temp.path),
                  (std::vector<std::string>{"DATA", "Status.Dat", "VANTLE.ANS"}));
    }
}

// Another name for the bulletin (a hard link) is kept by writing the page into the old
// file, shorter or longer than the page, and both names show it.
TEST(Replacement, BulletinWithAnotherNameIsWrittenInPlace) {
    for (std::size_t oldSize : {std::size_t{5}, std::size_t{9000}}) {
        Board board;
        WriteFileBytes(board.Path("VANTLE.ANS"), std::string(oldSize, 'x'));
        ASSERT_EQ(link(board.Path("VANTLE.ANS").c_str(), board.Path("COPY.ANS").c_str()), 0);
        ino_t inode = StatOf(board.Path("VANTLE.ANS")).st_ino;
        ASSERT_EQ(RunProgram(board.temp.path, {"4", "VANTLE.ANS"}).status, 0);
        EXPECT_EQ(ReadFileBytes(board.Path("VANTLE.ANS")), ExpectedPage(4)) << oldSize;
        EXPECT_EQ(ReadFileBytes(board.Path("COPY.ANS")), ExpectedPage(4)) << oldSize;
        EXPECT_EQ(StatOf(board.Path("VANTLE.ANS")).st_ino, inode);
        EXPECT_EQ(StatOf(board.Path("VANTLE.ANS")).st_nlink, 2u);
        EXPECT_EQ(DirectoryEntries(board.temp.path),
                  (std::vector<std::string>{"COPY.ANS", "DATA", "Status.Dat", "VANTLE.ANS"}));
    }
}

// Written in place, the page would overwrite the first 2048 bytes of the old one and then
// stop; it is refused before a byte is written.
TEST(Replacement, PageOverTheSizeLimitLeavesABulletinWrittenInPlaceWhole) {
    if (TestingWindowsProgram()) GTEST_SKIP() << "POSIX only: file-size limits";
    Board board;
    WriteFileBytes(board.Path("VANTLE.ANS"), "yesterday's page\r\n");
    ASSERT_EQ(link(board.Path("VANTLE.ANS").c_str(), board.Path("COPY.ANS").c_str()), 0);
    RunOptions options;
    options.fileSizeLimit = 2048;
    RunResult run = RunProgram(board.temp.path, {"1", "VANTLE.ANS"}, options);
    EXPECT_NE(run.status, 0);
    std::string report = "at write VANTLE.ANS: File too large.\r\n";
    // Only the end of the output is compared, so the error number in front of it stays open. The
    // size test demands some text before the report and keeps the subtraction from wrapping below
    // zero.
    EXPECT_TRUE(run.out.size() > report.size() &&
                run.out.compare(run.out.size() - report.size(), report.size(), report) == 0)
        << run.out;
    EXPECT_EQ(ReadFileBytes(board.Path("COPY.ANS")), "yesterday's page\r\n");
}

// The old bulletin fills a whole memory page and the new page is longer, so that without
// room reserved the kernel would store the new page's first memory page over the old one
// before it found the disk full.
TEST(Replacement, FullDiskIsFoundBeforeAnOldByteIsOverwritten) {
    if (TestingWindowsProgram()) GTEST_SKIP() << "Linux only: a loop-mounted file system";
    SmallDisk disk("mkfs.ext4 -O ^has_journal", "2M");
    if (disk.path.empty())
        GTEST_SKIP() << "no small file system here: needs root, mkfs.ext4 and a loop device";
    Board board;
    ASSERT_EQ(RunProgram(board.temp.path, {"1", "VANTLE.ANS"}).status, 0);
    std::size_t memoryPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (ReadFileBytes(board.Path("VANTLE.ANS")).size() <= memoryPage)
        GTEST_SKIP() << "the page fits in one memory page of this host";
    std::string page = disk.path + "/VANTLE.ANS", old(memoryPage, 'o');
    WriteFileBytes(page, old);
    ASSERT_EQ(link(page.c_str(), (disk.path + "/COPY.ANS").c_str()), 0);  // written in place
    ASSERT_NO_FATAL_FAILURE(FillToTheLastBlock(disk.path));
    RunResult run = RunProgram(board.temp.path, {"1", page});
    EXPECT_EQ(run.status, 101);
    EXPECT_EQ(run.out, "Runtime error 101 at write " + page + ": No space left on device.\r\n");
    EXPECT_EQ(ReadFileBytes(page), old);
}

}  // namespace

namespace {

// A slip of the fingers must not put the page over the board's own data.
TEST(Replacement, BoardFilesAreNeverReplaced) {
    // The bulletin's name is used as given, so these are the board's files themselves:
    // ZLOG.DAT is what the run finds for Zlog.Dat, and the link leads to Laston.Dat.
    for (const char* name :
         {"Status.Dat", "./Status.Dat", "DATA/Laston.Dat", "DATA/ZLOG.DAT", "link"}) {
        // Each name gets a fresh board, so damage done under one name cannot affect the check of
        // the next.
        Board board;
        // The same sample data that filled the board serves as the expected bytes, so nothing has
        // to be read before the run.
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
        // All three data files are compared whichever name was given, so a page that landed in the
        // wrong one is noticed too.
        EXPECT_EQ(ReadFileBytes(board.Path("Status.Dat")), dos.status) << name;
        EXPECT_EQ(ReadFileBytes(board.Path("DATA/Laston.Dat")), dos.laston) << name;
        EXPECT_EQ(ReadFileBytes(board.Path("DATA/ZLOG.DAT")), dos.zlog) << name;
    }
}

}  // namespace
