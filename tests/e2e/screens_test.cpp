// What the console shows and how the run ends, before any page is made.
#include <gtest/gtest.h>

#include <unistd.h>

#include "board_fixture.h"

namespace {

const char* const kUsageLine = "The correct command line parameters for Vantle are:";

TEST(UsageScreen, BadCommandLinesShowItAndExitOne) {
    const std::vector<std::vector<std::string>> badLines = {
        {},          {"1"},        {"1", "a", "b"}, {"0", "a"}, {"5", "a"},     {"-1", "a"},
        {"2x", "a"}, {"2.0", "a"}, {"x", "a"},      {"", "a"},  {"65537", "a"}, {"1", ""}};
    for (const auto& arguments : badLines) {
        TempDir temp;
        WriteBoard(temp.path, SampleBoardFiles());
        RunResult run = RunProgram(temp.path, arguments);
        std::string shown;
        for (const std::string& argument : arguments) shown += "'" + argument + "' ";
        EXPECT_EQ(run.status, 1) << shown;
        EXPECT_EQ(run.err.rfind(kUsageLine, 0), 0u) << shown;  // no banner off a terminal
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_FALSE(FileExists(temp.path + "/a")) << shown;
    }
}

// Asked for, the usage screen is the answer: on standard output, without the banner
// where nobody is looking.
TEST(UsageScreen, HelpShowsItOnStandardOutputAndSucceeds) {
    TempDir temp;
    for (const char* help : {"--help", "-h"}) {
        RunResult run = RunProgram(temp.path, {help});
        EXPECT_EQ(run.status, 0) << help;
        EXPECT_EQ(run.out.rfind(std::string(kUsageLine) + "\n", 0), 0u) << help;
        EXPECT_EQ(run.err, "") << help;
    }
}

TEST(UsageScreen, ExampleLineNamesTheProgramsDirectory) {
    TempDir temp;
    std::string binary = AsProgramSeesIt(TestProgram());
    std::string separator = TestingWindowsProgram() ? "\\" : "/";
    std::string fileName = binary.substr(binary.rfind(separator) + 1);
    std::string directory = binary.substr(0, std::min<std::size_t>(binary.size(), 60));
    directory =
        directory.substr(0, directory.size() - std::min(directory.size(), fileName.size() + 1));
    RunResult run = RunProgram(temp.path, {"--help"});
    EXPECT_NE(run.out.find("\n" + directory + "> Vantle 1 " + directory + separator + "Afiles" +
                           separator + "Vantle.ANS\n"),
              std::string::npos)
        << run.out;
}

TEST(Version, OneLineOnStandardOutput) {
    TempDir temp;
    RunResult run = RunProgram(temp.path, {"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "vantle " VANTLE_VERSION_FOR_TESTS "\n");
    EXPECT_EQ(run.err, "");
}

// A successful run from cron says nothing, so cron mails only when something failed.
TEST(Banner, NothingAtAllWhereNobodyIsLooking) {
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    RunResult run = RunProgram(temp.path, {"1", "page"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

TEST(Banner, TheOnlyConsoleOutputOfASuccessfulRunOnATerminal) {
    if (TestingWindowsProgram()) GTEST_SKIP() << "POSIX only: a pseudo-terminal";
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    RunOptions options;
    options.stderrIsTerminal = true;
    options.environment.push_back("NO_COLOR=1");
    RunResult run = RunProgram(temp.path, {"1", "page"}, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 5);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
    ASSERT_GE(run.err.size(), 3u);
    EXPECT_EQ(run.err.substr(run.err.size() - 3), "]\n\n");  // the rule, then the empty line

    options.environment.pop_back();  // in colour, cleared first
    run = RunProgram(temp.path, {"1", "page"}, options);
    EXPECT_EQ(run.err.rfind("\x1b[0m\x1b[2J\x1b[H", 0), 0u);
}

// Under systemd, the report is an error in the journal and everything else is info.
TEST(Journal, PrioritiesOnlyWhereJournalStreamNamesTheStream) {
    if (TestingWindowsProgram()) GTEST_SKIP() << "POSIX only: systemd's journal";
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    unlink((temp.path + "/DATA/Laston.Dat").c_str());
    RunOptions journal;
    journal.outputIsJournal = true;
    RunResult run = RunProgram(temp.path, {"1", "page"}, journal);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out,
              "<3>Runtime error 002 at open DATA/Laston.Dat: No such file or directory.\r\n");
    run = RunProgram(temp.path, {"1", "page"});
    EXPECT_EQ(run.out, "Runtime error 002 at open DATA/Laston.Dat: No such file or directory.\r\n");

    run = RunProgram(temp.path, {"--version"}, journal);
    EXPECT_EQ(run.out, "<6>vantle " VANTLE_VERSION_FOR_TESTS "\n");
    run = RunProgram(temp.path, {"--help"}, journal);
    EXPECT_EQ(run.out.rfind("<6>The correct command line", 0), 0u);
    EXPECT_EQ(run.out.find("\nCapitalization"), std::string::npos) << "a line without its priority";
}

TEST(StatusMissing, NoticeAndTheOpensErrorNumber) {
    TempDir temp;
    WriteFileBytes(temp.path + "/VANTLE.ANS", "old page");
    RunResult run = RunProgram(temp.path, {"1", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Vantle could not find the Status.Dat file in the"), std::string::npos);
    EXPECT_NE(run.err.find("please run Vantle in your Main BBS directory"), std::string::npos);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFileBytes(temp.path + "/VANTLE.ANS"), "old page");
}

TEST(StatusMissing, UnopenableStatusIsAccessRefused) {
    TempDir temp;
    MakeDirectory(temp.path + "/Status.Dat");
    RunResult run = RunProgram(temp.path, {"1", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 5);
    EXPECT_NE(run.err.find("could not find the Status.Dat"), std::string::npos);

    if (TestingWindowsProgram()) return;  // POSIX only from here: permissions
    TempDir locked;
    WriteBoard(locked.path, SampleBoardFiles());
    chmod((locked.path + "/Status.Dat").c_str(), 0);
    RunOptions options;
    options.asUnprivilegedUser = true;
    run = RunProgram(locked.path, {"1", "/dev/null"}, options);
    EXPECT_EQ(run.status, 5);
    EXPECT_NE(run.err.find("could not find the Status.Dat"), std::string::npos);
}

TEST(Clock, MalformedSourceDateEpochIsRefused) {
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    RunOptions options;
    options.environment = {"SOURCE_DATE_EPOCH=yesterday"};
    RunResult run = RunProgram(temp.path, {"1", "page"}, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("SOURCE_DATE_EPOCH"), std::string::npos);
    EXPECT_FALSE(FileExists(temp.path + "/page"));
}

}  // namespace
