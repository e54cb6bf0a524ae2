// A board kept by DOS software under an emulator: upper-case names and DOS paths.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "board_fixture.h"

namespace {

// drive_c/BBS holds STATUS.DAT; its data directory is drive_c/BBS/Data.
std::string WriteDriveC(const std::string& root, const BoardFiles& files) {
    // The names on disk differ in case on purpose: the tests' data path says DATA where the
    // directory is Data, and the two files inside it are LASTON.DAT and zlog.dat. Folding names to
    // one case would therefore miss one of them. The path returned is the main directory, in which
    // the tests start the program.
    std::string main = root + "/drive_c/BBS";
    MakeDirectory(main + "/Data");
    WriteFileBytes(main + "/STATUS.DAT", files.status);
    WriteFileBytes(main + "/Data/LASTON.DAT", files.laston);
    WriteFileBytes(main + "/Data/zlog.dat", files.zlog);
    return main;
}

TEST(DosBoard, GivesThePageOfTheSameBoardWithTheUsualNames) {
    if (TestingWindowsProgram())
        GTEST_SKIP()
            << "POSIX only: DOS paths under an emulator; the Windows table reads them as DOS does";
    TempDir usual, dos;
    WriteBoard(usual.path, SampleBoardFiles());
    std::string main = WriteDriveC(dos.path, SampleBoardWithDataPath("C:\\BBS\\DATA\\"));
    // Both runs write to the same name, page, in their own directory on every pass, so the
    // comparison has to stay inside the loop. The status assertions stop the test before a page
    // left by the previous code could be compared.
    for (int code = 1; code <= 4; ++code) {
        ASSERT_EQ(RunProgram(usual.path, {std::to_string(code), "page"}).status, 0);
        RunResult run = RunProgram(main, {std::to_string(code), "page"});
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(ReadFileBytes(main + "/page"), ReadFileBytes(usual.path + "/page")) << code;
    }
}

TEST(DosBoard, BoardReportShowsTheDirectoryThePathLeadsTo) {
    if (TestingWindowsProgram())
        GTEST_SKIP()
            << "POSIX only: DOS paths under an emulator; the Windows table reads them as DOS does";
    TempDir dos;
    std::string main = WriteDriveC(dos.path, SampleBoardWithDataPath("C:\\BBS\\DATA\\"));
    RunOptions options;
    options.program = TestBoardProgram();
    RunResult run = RunProgram(main, {}, options);
    EXPECT_EQ(run.status, 0) << run.out;
    // The data path says DATA, but the report must give Data, the spelling found on disk.
    EXPECT_NE(run.out.find("\n               in the directory: " + main + "/Data/\n"),
              std::string::npos)
        << run.out;
}

TEST(DosBoard, MissingFileIsTwoAndNamesThePathOpened) {
    if (TestingWindowsProgram())
        GTEST_SKIP()
            << "POSIX only: DOS paths under an emulator; the Windows table reads them as DOS does";
    TempDir dos;
    std::string main = WriteDriveC(dos.path, SampleBoardWithDataPath("C:\\BBS\\DATA\\"));
    // Data still exists, so the status is 2 and not 3. The expected message mixes two sources: the
    // directory as spelled on disk, and Laston.Dat as the program asks for it, since no file is
    // there to take a spelling from.
    unlink((main + "/Data/LASTON.DAT").c_str());
    RunResult run = RunProgram(main, {"1", "page"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "Runtime error 002 at open " + main +
                           "/Data/Laston.Dat: No such file or directory.\r\n");
}

// Two boards side by side, a native one in srv/bbs and one under an emulator in
// srv/dos/drive_c/BBS whose data path is C:\BBS\DATA\: the emulator's board never reads the
// other's files, whether its own are there or not.
TEST(DosBoard, ABoardBesideAnotherReadsOnlyItsOwnFiles) {
    if (TestingWindowsProgram())
        GTEST_SKIP()
            << "POSIX only: DOS paths under an emulator; the Windows table reads them as DOS does";
    TempDir srv;
    // The neighbour is a tempting wrong match: a search that ignored case and climbed from
    // drive_c/BBS as far as srv would find bbs/DATA/Laston.Dat there, and the run would succeed
    // with another board's callers.
    WriteBoard(srv.path + "/bbs", SampleBoardFiles());
    std::string main = WriteDriveC(srv.path + "/dos", SampleBoardWithDataPath("C:\\BBS\\DATA\\"));
    unlink((main + "/Data/LASTON.DAT").c_str());
    RunResult run = RunProgram(main, {"1", "page"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "Runtime error 002 at open " + main +
                           "/Data/Laston.Dat: No such file or directory.\r\n");
    EXPECT_FALSE(FileExists(main + "/page"));

    // The same bytes go back under the same name, so the success that follows shows that the
    // missing file alone stopped the first run.
    WriteFileBytes(main + "/Data/LASTON.DAT", SampleBoardFiles().laston);
    run = RunProgram(main, {"1", "page"});
    EXPECT_EQ(run.status, 0) << run.out;

    // Without its data directory at all, it stops at its own drive's root.
    std::filesystem::remove_all(main + "/Data");
    // The status moves from 2 to 3 because a directory is now missing, and the message says DATA
    // as the data path does, with no Data on disk to match. The page of the successful run is
    // still there, so its absence can't be checked here.
    run = RunProgram(main, {"1", "page"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "Runtime error 003 at open " + main +
                           "/DATA/Laston.Dat: No such file or directory.\r\n");
    RunOptions board;
    board.program = TestBoardProgram();
    run = RunProgram(main, {}, board);
    EXPECT_NE(run.out.find("in the directory: " + main + "/DATA/"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(srv.path + "/bbs"), std::string::npos) << run.out;
}

TEST(DosBoard, MissingDirectoryIsThree) {
    if (TestingWindowsProgram())
        GTEST_SKIP()
            << "POSIX only: DOS paths under an emulator; the Windows table reads them as DOS does";
    TempDir dos;
    std::string main = WriteDriveC(dos.path, SampleBoardWithDataPath("C:\\BBS\\DATA\\OLD\\"));
    // The drive's root is where BBS is, and there the rest of the path is missing.
    RunResult run = RunProgram(main, {"1", "page"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "Runtime error 003 at open " + main +
                           "/Data/OLD/Laston.Dat: No such file or directory.\r\n");

    TempDir archive;
    // Here the first directory of the path is missing too, so no place for the drive's root can be
    // found. The message then gives the path without its drive and names ARCHIVE/ as what was
    // sought.
    main = WriteDriveC(archive.path, SampleBoardWithDataPath("C:\\ARCHIVE\\DATA\\"));
    run = RunProgram(main, {"1", "page"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "Runtime error 003 at open ARCHIVE/DATA/Laston.Dat: no directory from " +
                           main + " up holds ARCHIVE/.\r\n");

    TempDir relative;
    // Without a drive letter the path starts from the directory of the run, so the message stays
    // relative: Data is spelled as on disk, and OLD, which doesn't exist, as in the data path.
    main = WriteDriveC(relative.path, SampleBoardWithDataPath("DATA\\OLD\\"));
    run = RunProgram(main, {"1", "page"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out,
              "Runtime error 003 at open Data/OLD/Laston.Dat: No such file or directory.\r\n");
}

}  // namespace
