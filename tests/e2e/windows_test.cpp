// What only the Windows program meets: readers that hold the old bulletin open, the
// read-only attribute, drive letters, Unicode names, NUL, Windows' own paths, and no
// console at all. Run here on Linux, on the Windows program under Wine; skipped for every
// other program.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "board_fixture.h"
#include "golden.h"
#include "page_lines.h"
#include "reference_clock.h"
#include "windows_program.h"

namespace {

class WindowsProgram : public testing::Test {
protected:
    void SetUp() override {
        if (!TestingWindowsProgram()) GTEST_SKIP() << "for the Windows program only";
        WriteBoard(board.path, SampleBoardFiles());
    }
    std::string Path(const std::string& name) const { return board.path + "/" + name; }
    std::vector<std::string> Entries() const { return DirectoryEntries(board.path); }
    TempDir board;
};

const std::vector<std::string> kBoardAndBulletin = {"DATA", "Status.Dat", "VANTLE.ANS"};
const std::string kOldPage = "yesterday's page\r\n";
const std::string kReadOnlyWords = "Is read-only (its read-only attribute is set)";

std::string PageOfCode(int code) {
    return ReadGolden("sample_code" + std::to_string(code) + ".txt");
}

bool WaitFor(const std::function<bool()>& condition) {
    for (int tries = 0; tries < 3000; ++tries) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The helper holding a file open as a program reading it would: sharing reading, and
// writing too when asked, but never deletion. It lets go when released.
class Reader {
public:
    Reader(const std::string& directory, const std::string& file, const char* sharing) {
        RunOptions options;
        options.program = TestHelper();
        run = StartProgram(directory, {"hold", file, sharing, AsProgramSeesIt(release)}, options);
        held = WaitFor([&] { return ReadFileBytes(run.capture + "/out") == "held\n"; });
    }
    ~Reader() { LetGo(); }
    void LetGo() {
        if (run.pid < 0) return;
        WriteFileBytes(release, "");
        FinishProgram(run);
        run.pid = -1;
    }
    bool held = false;

private:
    TempDir signals;
    std::string release = signals.path + "/release";
    StartedRun run;
};

// The run has made its new file beside the bulletin, and so is well on its way.
bool NewFileAppears(const std::string& directory, std::size_t entriesBefore) {
    return WaitFor([&] { return DirectoryEntries(directory).size() > entriesBefore; });
}

// In examples/board, as a sysop would try it first; the pages go elsewhere.
TEST_F(WindowsProgram, WritesTheSameBytesAsTheLinuxProgram) {
    std::string sample = std::string(VANTLE_EXAMPLES_DIR) + "/board";
    RunOptions native;
    native.program = VANTLE_BINARY;
    native.emulator.clear();
    for (int code = 1; code <= 4; ++code) {
        std::string arguments = std::to_string(code);
        ASSERT_EQ(RunProgram(sample, {arguments, Path("VANTLE.ANS")}).status, 0);
        ASSERT_EQ(RunProgram(sample, {arguments, Path("LINUX.ANS")}, native).status, 0);
        EXPECT_EQ(ReadFileBytes(Path("VANTLE.ANS")), ReadFileBytes(Path("LINUX.ANS"))) << code;
    }
}

// The page at an instant in a zone, from the Windows program and from the Linux one, which
// applies the POSIX form of TZ as its C library does.
struct ZoneCase {
    const char* zone;
    const char* epoch;
    int status;  // the same for both programs
};

const ZoneCase kZoneCases[] = {
    // The years past 3000, where the C runtime's localtime_s stops.
    {"TZ=UTC", "SOURCE_DATE_EPOCH=32535215999", 0},  // 3000-12-31 23:59:59 UTC
    {"TZ=UTC", "SOURCE_DATE_EPOCH=32535216000", 0},  // 3001-01-01 00:00:00 UTC
    {"TZ=UTC0", "SOURCE_DATE_EPOCH=32535244800", 0},
    // The last second of 9999 fourteen hours east of UTC, and the first after it.
    {"TZ=<+14>-14", "SOURCE_DATE_EPOCH=253402250399", 0},
    {"TZ=<+14>-14", "SOURCE_DATE_EPOCH=253402250400", 1},
    {"TZ=CET-1CEST,M3.5.0,M10.5.0/3", "SOURCE_DATE_EPOCH=253402297199", 0},
    {"TZ=CET-1CEST,M3.5.0,M10.5.0/3", "SOURCE_DATE_EPOCH=253402297200", 1},
    // Fixed offsets, west and east, in hours and minutes.
    {"TZ=EST5", "SOURCE_DATE_EPOCH=1710936000", 0},
    {"TZ=<+0530>-5:30", "SOURCE_DATE_EPOCH=1710936000", 0},
    {"TZ=<-0330>+3:30:15", "SOURCE_DATE_EPOCH=1710936000", 0},
    // Central Europe: 2024-03-20 12:00 UTC is 1 pm; the changes of 2024 on either side.
    {"TZ=CET-1CEST,M3.5.0,M10.5.0/3", "SOURCE_DATE_EPOCH=1710936000", 0},
    {"TZ=CET-1CEST,M3.5.0,M10.5.0/3", "SOURCE_DATE_EPOCH=1711846799", 0},
    {"TZ=CET-1CEST,M3.5.0,M10.5.0/3", "SOURCE_DATE_EPOCH=1711846800", 0},
    {"TZ=CET-1CEST,M3.5.0,M10.5.0/3", "SOURCE_DATE_EPOCH=1729990799", 0},
    {"TZ=CET-1CEST,M3.5.0,M10.5.0/3", "SOURCE_DATE_EPOCH=1729990800", 0},
    {"TZ=CET-1CEST,M3.5.0,M10.5.0/3", "SOURCE_DATE_EPOCH=32535244800", 0},
    // New York, in July and in the hour the clocks go back.
    {"TZ=EST5EDT,M3.2.0,M11.1.0", "SOURCE_DATE_EPOCH=1719835200", 0},
    {"TZ=EST5EDT,M3.2.0,M11.1.0", "SOURCE_DATE_EPOCH=1730613599", 0},
    {"TZ=EST5EDT,M3.2.0,M11.1.0", "SOURCE_DATE_EPOCH=1730613600", 0},
    // South of the equator daylight time runs over the new year.
    {"TZ=AEST-10AEDT,M10.1.0,M4.1.0/3", "SOURCE_DATE_EPOCH=1704067200", 0},
    {"TZ=AEST-10AEDT,M10.1.0,M4.1.0/3", "SOURCE_DATE_EPOCH=1719835200", 0},
    {"TZ=AEST-10AEDT,M10.1.0,M4.1.0/3", "SOURCE_DATE_EPOCH=253402261199", 0},
    {"TZ=AEST-10AEDT,M10.1.0,M4.1.0/3", "SOURCE_DATE_EPOCH=253402261200", 1},
    // Half an hour of daylight time, changes at negative times and past a day, the fifth
    // week as the last, days counted with and without 29 February.
    {"TZ=<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", "SOURCE_DATE_EPOCH=1704067200", 0},
    {"TZ=<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "SOURCE_DATE_EPOCH=1711846800", 0},
    {"TZ=<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "SOURCE_DATE_EPOCH=1711843199", 0},
    {"TZ=EST5EDT,M3.2.0/26,M11.5.6/-30", "SOURCE_DATE_EPOCH=1710221400", 0},
    {"TZ=EST5EDT,M3.2.0/26,M11.5.6/-30", "SOURCE_DATE_EPOCH=1730500000", 0},
    {"TZ=XST3XDT,J60,J300", "SOURCE_DATE_EPOCH=1709258400", 0},  // 2024-03-01 02:00 UTC
    {"TZ=XST3XDT,J60,J300", "SOURCE_DATE_EPOCH=1709175600", 0},
    {"TZ=XST3XDT,59,300", "SOURCE_DATE_EPOCH=1709175600", 0},
    {"TZ=XST3XDT,59,300", "SOURCE_DATE_EPOCH=1709172000", 0},
    {"TZ=XST3XDT2,0/0,J365/25", "SOURCE_DATE_EPOCH=1719835200", 0},
    // The turn of 1970, and daylight time before it, north and south.
    {"TZ=EST5EDT,M3.2.0,M11.1.0", "SOURCE_DATE_EPOCH=-1", 0},
    {"TZ=EST5EDT,M3.2.0,M11.1.0", "SOURCE_DATE_EPOCH=-15854400", 0},
    {"TZ=AEST-10AEDT,M10.1.0,M4.1.0/3", "SOURCE_DATE_EPOCH=-39601", 0},
    {"TZ=AEST-10AEDT,M10.1.0,M4.1.0/3", "SOURCE_DATE_EPOCH=-15854400", 0},
    // The first second of the year 1, and the one before, in zones west and east.
    {"TZ=UTC", "SOURCE_DATE_EPOCH=-62135596800", 0},
    {"TZ=UTC", "SOURCE_DATE_EPOCH=-62135596801", 1},
    {"TZ=EST5EDT,M3.2.0,M11.1.0", "SOURCE_DATE_EPOCH=-62135578800", 0},
    {"TZ=EST5EDT,M3.2.0,M11.1.0", "SOURCE_DATE_EPOCH=-62135578801", 1},
    {"TZ=AEST-10AEDT,M10.1.0,M4.1.0/3", "SOURCE_DATE_EPOCH=-62135636400", 0},
    {"TZ=AEST-10AEDT,M10.1.0,M4.1.0/3", "SOURCE_DATE_EPOCH=-62135636401", 1},
    {"TZ=EST5EDT,M3.2.0,M11.1.0", "SOURCE_DATE_EPOCH=-62119915200", 0},
};

TEST_F(WindowsProgram, TimeInAZoneIsTheLinuxProgramsTime) {
    RunOptions native;
    native.program = VANTLE_BINARY;
    native.emulator.clear();
    for (const ZoneCase& zone : kZoneCases) {
        RunOptions windows;
        windows.environment = native.environment = {zone.zone, zone.epoch};
        RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"}, windows);
        RunResult linux = RunProgram(board.path, {"4", "LINUX.ANS"}, native);
        SCOPED_TRACE(std::string(zone.zone) + " " + zone.epoch);
        EXPECT_EQ(run.status, zone.status) << run.err;
        EXPECT_EQ(linux.status, zone.status) << linux.err;
        if (zone.status == 0) {
            EXPECT_EQ(ReadFileBytes(Path("VANTLE.ANS")), ReadFileBytes(Path("LINUX.ANS")));
        }
        std::remove(Path("VANTLE.ANS").c_str());
        std::remove(Path("LINUX.ANS").c_str());
    }
}

TEST_F(WindowsProgram, TheHoursOfCentralEuropeAroundItsChange) {
    const struct {
        const char* epoch;
        const char* time;
    } kHours[] = {
        {"SOURCE_DATE_EPOCH=1710936000", "Time:  1:00:00 pm"},
        {"SOURCE_DATE_EPOCH=1711846799", "Time:  1:59:59 am"},
        {"SOURCE_DATE_EPOCH=1711846800", "Time:  3:00:00 am"},
        {"SOURCE_DATE_EPOCH=1729990799", "Time:  2:59:59 am"},
        {"SOURCE_DATE_EPOCH=1729990800", "Time:  2:00:00 am"},
    };
    for (const auto& hour : kHours) {
        RunOptions options;
        options.environment = {"TZ=CET-1CEST,M3.5.0,M10.5.0/3", hour.epoch};
        RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"}, options);
        ASSERT_EQ(run.status, 0) << hour.epoch << ": " << run.err;
        EXPECT_EQ(ReadFileBytes(Path("VANTLE.ANS")).substr(PageOfCode(4).find("Time:"), 17),
                  hour.time)
            << hour.epoch;
    }
}

// The C runtime would read these with the United States' rules or as UTC; a wrong time is
// worse than none, so the run stops before it reads the board, naming what it was given.
TEST_F(WindowsProgram, AZoneItCannotApplyExactlyIsRefused) {
    for (const char* zone : {"TZ=America/New_York", "TZ=CET-1CEST", "TZ=EST5EDT", "TZ=:UTC",
                             "TZ=CET", "TZ=EST5EDT,M3.2.0", "TZ=EST25",
                             "TZ=EST5EDT,M13.1.0,M11.1.0", "TZ=EST5EDT,M3.2.0,M11.1.0 "}) {
        RunOptions options;
        options.environment = {zone, "SOURCE_DATE_EPOCH=1710936000"};
        RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"}, options);
        EXPECT_EQ(run.status, 1) << zone;
        EXPECT_EQ(run.out, "") << zone;
        EXPECT_NE(run.err.find(std::string("vantle: ") + zone + " is no zone"), std::string::npos)
            << zone << ": " << run.err;
        options.environment = {zone};
        EXPECT_EQ(RunProgram(board.path, {"4", "VANTLE.ANS"}, options).status, 1) << zone;
        EXPECT_EQ(Entries(), (std::vector<std::string>{"DATA", "Status.Dat"})) << zone;
    }
}

TEST_F(WindowsProgram, ARefusedZoneIsShownWithEscapesAndCutShort) {
    RunOptions options;
    options.environment = {"TZ=EST\x1b[2J5"};
    RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"}, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("vantle: TZ=EST\\x1b[2J5 is no zone"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;

    // A value of any length is named by its start, on one short line.
    options.environment = {"TZ=" + std::string(5000, 'Z')};
    run = RunProgram(board.path, {"4", "VANTLE.ANS"}, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("vantle: TZ=" + std::string(60, 'Z') + "... is no zone"),
              std::string::npos)
        << run.err.substr(0, 200);
    EXPECT_LT(run.err.size(), 400u);
    // ... and never by half a character.
    options.environment = {"TZ=" + std::string(59, 'Z') + "\xC3\xA9" + std::string(100, 'Z')};
    run = RunProgram(board.path, {"4", "VANTLE.ANS"}, options);
    EXPECT_NE(run.err.find("vantle: TZ=" + std::string(59, 'Z') + "... is no zone"),
              std::string::npos)
        << run.err.substr(0, 200);
}

// Wine gives the Windows program the zone it makes of this machine's own.
TEST_F(WindowsProgram, WithoutTZTheSystemZoneIsShown) {
    RunOptions options;
    options.environment = {"SOURCE_DATE_EPOCH=1710936000"};
    RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"}, options);
    EXPECT_EQ(run.status, 0) << run.err;
    RunOptions native;
    native.program = VANTLE_BINARY;
    native.emulator.clear();
    native.environment = options.environment;
    ASSERT_EQ(RunProgram(board.path, {"4", "LINUX.ANS"}, native).status, 0);
    EXPECT_EQ(ReadFileBytes(Path("VANTLE.ANS")), ReadFileBytes(Path("LINUX.ANS")));
}

// Wine takes its zone from the TZ it starts with; the helper then takes TZ away from the
// program, which gets Windows' zone. The clock line at the instant, or the run's status.
struct WindowsZoneRun {
    int status = -1;
    std::string time, date, err;
};

WindowsZoneRun RunInWindowsZone(const std::string& board, const std::string& unixZone,
                                const std::string& epoch) {
    RunOptions options;
    options.program = TestHelper();
    options.environment = {"TZ=" + unixZone};
    if (!epoch.empty()) options.environment.push_back("SOURCE_DATE_EPOCH=" + epoch);
    RunResult run = RunProgram(
        board, {"without-tz", AsProgramSeesIt(TestProgram()), "4", "VANTLE.ANS"}, options);
    WindowsZoneRun result{run.status, "", "", run.err + run.out};
    if (run.status != 0) return result;
    std::string clock = PageLines(ReadFileBytes(board + "/VANTLE.ANS"))[1];
    result.time = clock.substr(0, 17);
    result.date = clock.substr(clock.find("Date: "));
    return result;
}

// Wine keeps no key and no years for Lord Howe Island's zone, whose daylight time is half
// an hour; the run takes the rules Windows has for now, and never shows a zero date.
TEST_F(WindowsProgram, AZoneWindowsKeepsNoYearsForHasTheRulesOfNow) {
    // Standard time, where Wine's rules are the zone's own.
    WindowsZoneRun run = RunInWindowsZone(board.path, "Australia/Lord_Howe", "1719835200");
    ReferenceTime reference = ReferenceTimeAt("Australia/Lord_Howe", 1719835200);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.time, reference.time);
    EXPECT_EQ(run.date, reference.date);

    std::int64_t before = std::time(nullptr);
    run = RunInWindowsZone(board.path, "Australia/Lord_Howe", "");
    std::int64_t after = std::time(nullptr);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.date, "Date: 0/00/0");
    EXPECT_TRUE(run.date == ReferenceTimeAt("Australia/Lord_Howe", before).date ||
                run.date == ReferenceTimeAt("Australia/Lord_Howe", after).date)
        << run.date;
}

// Windows' time begins in 1601; before it, and as far back as the year 1, its zone keeps
// the earliest rules Windows has for it, Central Europe's here.
TEST_F(WindowsProgram, WindowsOwnZoneKeepsItsEarliestRulesBackToTheYear1) {
    const std::string rules = "CET-1CEST,M3.5.0,M10.5.0/3";
    std::int64_t year1 = ReferenceYearBegins(rules, 1);
    for (std::int64_t instant : {std::int64_t{-1}, std::int64_t{-15854400}, year1,
                                 year1 + 181 * 86400 + 43200, std::int64_t{1719835200}}) {
        WindowsZoneRun run = RunInWindowsZone(board.path, "Europe/Berlin", std::to_string(instant));
        ReferenceTime reference = ReferenceTimeAt(rules, instant);
        ASSERT_EQ(run.status, 0) << instant << ": " << run.err;
        EXPECT_EQ(run.time, reference.time) << instant;
        EXPECT_EQ(run.date, reference.date) << instant;
    }
    WindowsZoneRun before =
        RunInWindowsZone(board.path, "Europe/Berlin", std::to_string(year1 - 1));
    EXPECT_EQ(before.status, 1);
    EXPECT_NE(before.err.find(": " + std::to_string(year1) + " to "), std::string::npos)
        << before.err;
}

TEST_F(WindowsProgram, AReaderThatLetsGoWhileTheRunWaitsIsWaitedFor) {
    WriteFileBytes(Path("VANTLE.ANS"), kOldPage);
    Reader reader(board.path, "VANTLE.ANS", "read");
    ASSERT_TRUE(reader.held);
    StartedRun run = StartProgram(board.path, {"4", "VANTLE.ANS"});
    ASSERT_TRUE(NewFileAppears(board.path, kBoardAndBulletin.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    reader.LetGo();
    RunResult result = FinishProgram(run);
    // The reader shared no writing either, so the page was not written into the old file.
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(ReadFileBytes(Path("VANTLE.ANS")), PageOfCode(4));
    EXPECT_EQ(Entries(), kBoardAndBulletin);
}

TEST_F(WindowsProgram, AReaderThatHoldsOnAndSharesWritingGetsThePageInTheOldFile) {
    WriteFileBytes(Path("VANTLE.ANS"), std::string(9000, 'x'));
    Reader reader(board.path, "VANTLE.ANS", "write");
    ASSERT_TRUE(reader.held);
    RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(Path("VANTLE.ANS")), PageOfCode(4));
    EXPECT_EQ(Entries(), kBoardAndBulletin);
}

TEST_F(WindowsProgram, AReaderThatHoldsOnAndSharesOnlyReadingStopsTheRun) {
    WriteFileBytes(Path("VANTLE.ANS"), kOldPage);
    Reader reader(board.path, "VANTLE.ANS", "read");
    ASSERT_TRUE(reader.held);
    RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out, WithSystemMessages("Runtime error 005 at replace VANTLE.ANS: {32}.\r\n"));
    EXPECT_EQ(ReadFileBytes(Path("VANTLE.ANS")), kOldPage);
    EXPECT_EQ(Entries(), kBoardAndBulletin);
}

// Wine turns SIGINT into the console's Ctrl-C event.
TEST_F(WindowsProgram, CtrlCWhileTheRunWaitsOnAReaderRemovesTheNewFile) {
    WriteFileBytes(Path("VANTLE.ANS"), kOldPage);
    Reader reader(board.path, "VANTLE.ANS", "read");
    ASSERT_TRUE(reader.held);
    StartedRun run = StartProgram(board.path, {"4", "VANTLE.ANS"});
    ASSERT_TRUE(NewFileAppears(board.path, kBoardAndBulletin.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(run.pid, SIGINT);
    RunResult result = FinishProgram(run);
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFileBytes(Path("VANTLE.ANS")), kOldPage);
    EXPECT_EQ(Entries(), kBoardAndBulletin);
}

// Wine keeps the read-only attribute as a file without write permission.
TEST_F(WindowsProgram, AReadOnlyBulletinIsRefusedAndLeftUntouched) {
    WriteFileBytes(Path("VANTLE.ANS"), kOldPage);
    chmod(Path("VANTLE.ANS").c_str(), 0444);
    RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out, "Runtime error 005 at create VANTLE.ANS: " + kReadOnlyWords + ".\r\n");
    EXPECT_EQ(ReadFileBytes(Path("VANTLE.ANS")), kOldPage);
    EXPECT_EQ(Entries(), kBoardAndBulletin);
}

// As the Linux program says it, not Windows' "Access denied".
TEST_F(WindowsProgram, ADirectoryAsTheBulletinIsSaidToBeOne) {
    MakeDirectory(Path("VANTLE.ANS"));
    RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out, "Runtime error 005 at create VANTLE.ANS: Is a directory.\r\n");
    EXPECT_EQ(Entries(), kBoardAndBulletin);
}

// Windows opens a device for these whatever the extension or directory: COM1 is the modem.
TEST_F(WindowsProgram, ANameOfADeviceIsRefused) {
    MakeDirectory(Path("AFILES"));
    const std::vector<std::string> kBoard = {"AFILES", "DATA", "Status.Dat"};
    for (const char* name :
         {"AFILES\\NUL.ANS", "COM1.ANS", "AUX", "con", "PRN.txt.ANS", "LPT9", "com1 .ANS",
          "COM0.ANS", "lpt0",
          "AFILES\\Nul", ".\\NUL", "C:NUL", "COM\xC2\xB9.ANS", "CONOUT$", "AFILES/aux.ans",
          // The same once Windows has made the name whole.
          "AFILES\\COM1.ANS\\.", "AFILES\\AUX\\x\\..",
          // The system's own namespaces: a disk, a volume, a device by its kernel name.
          "\\\\.\\PhysicalDrive0", "\\\\.\\C:", "\\\\?\\C:", "\\\\?\\GLOBALROOT\\Device\\Null"}) {
        RunResult run = RunProgram(board.path, {"4", name});
        EXPECT_EQ(run.status, 5) << name << ": " << run.err;
        EXPECT_EQ(run.out, Reported(std::string("Runtime error 005 at create ") + name +
                                    ": names a device.\r\n"));
        EXPECT_EQ(Entries(), kBoard) << name;
        EXPECT_EQ(DirectoryEntries(Path("AFILES")), std::vector<std::string>{}) << name;
    }
    // Names that only look like one are files.
    for (const char* name :
         {"COM10.ANS", "NULL.ANS", "CONSOLE", "AUX1", "LPTX.ANS", "AFILES\\COM"}) {
        RunResult run = RunProgram(board.path, {"4", name});
        EXPECT_EQ(run.status, 0) << name << ": " << run.out << run.err;
        std::string written = Path(name);
        std::replace(written.begin(), written.end(), '\\', '/');
        EXPECT_EQ(ReadFileBytes(written), PageOfCode(4)) << name;
        std::remove(written.c_str());
    }
    EXPECT_EQ(RunProgram(board.path, {"4", "nul"}).status, 0);
}

// A data path that makes a device's name of a board file, or one in the system's own
// namespaces, leads to a device or a disk: nothing of it is opened, not even to look at it.
TEST_F(WindowsProgram, ADataPathThatNamesADeviceIsRefused) {
    for (const char* dataPath : {"COM1.", "\\\\.\\COM1\\", "\\\\.\\PhysicalDrive0\\",
                                 "\\\\?\\GLOBALROOT\\Device\\Null\\"}) {
        EditStatus(board.path, [&](StatusRecord& status) { status.dataPath = dataPath; });
        RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"});
        EXPECT_EQ(run.status, 5) << dataPath;
        EXPECT_EQ(run.out, Reported(std::string("Runtime error 005 at open ") + dataPath +
                                    "Laston.Dat: names a device.\r\n"));
        EXPECT_EQ(Entries(), (std::vector<std::string>{"DATA", "Status.Dat"}));
    }
}

// The board's own software may hold a file for a moment while it writes it, sharing nothing.
struct HeldFile {
    const char* file;
};
const HeldFile kBoardFiles[] = {{"Status.Dat"}, {"DATA/Laston.Dat"}, {"DATA/Zlog.Dat"}};

TEST_F(WindowsProgram, ABoardFileHeldForAMomentIsWaitedFor) {
    for (const HeldFile& held : kBoardFiles) {
        Reader holder(board.path, held.file, "none");
        ASSERT_TRUE(holder.held) << held.file;
        StartedRun run = StartProgram(board.path, {"4", "VANTLE.ANS"});
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        holder.LetGo();
        RunResult result = FinishProgram(run);
        EXPECT_EQ(result.status, 0) << held.file << ": " << result.out;
        EXPECT_EQ(ReadFileBytes(Path("VANTLE.ANS")), PageOfCode(4)) << held.file;
        std::remove(Path("VANTLE.ANS").c_str());
    }
}

TEST_F(WindowsProgram, ABoardFileHeldOnEndsTheRunWithAReport) {
    for (const HeldFile& held : kBoardFiles) {
        WriteFileBytes(Path("VANTLE.ANS"), kOldPage);
        Reader holder(board.path, held.file, "none");
        ASSERT_TRUE(holder.held) << held.file;
        auto start = std::chrono::steady_clock::now();
        RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"});
        auto waited = std::chrono::steady_clock::now() - start;
        std::string name = held.file;  // as the data path gives it
        EXPECT_EQ(run.status, 5) << held.file;
        EXPECT_EQ(run.out, WithSystemMessages("Runtime error 005 at open " + name + ": {32}.\r\n"))
            << held.file;
        EXPECT_GE(waited, std::chrono::seconds(3)) << held.file;
        EXPECT_EQ(ReadFileBytes(Path("VANTLE.ANS")), kOldPage) << held.file;
        EXPECT_EQ(Entries(), kBoardAndBulletin) << held.file;
    }
}

// Windows lists a link that leads nowhere and opens it as a reparse point, and the run
// refuses it before anything is made. Wine shows such a link to no call at all (not
// FindFirstFileW, not FILE_FLAG_OPEN_REPARSE_POINT, not a move that must not replace), so
// there the page takes its place: only Windows can run this.
TEST_F(WindowsProgram, ALinkThatLeadsNowhereIsRefusedAndKept) {
    GTEST_SKIP() << "Wine shows a link that leads nowhere to no Windows call";
    ASSERT_EQ(symlink("GONE.ANS", Path("VANTLE.ANS").c_str()), 0);
    RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out,
              "Runtime error 005 at create VANTLE.ANS: Is a link that leads to no file.\r\n");
    struct stat link {};
    ASSERT_EQ(lstat(Path("VANTLE.ANS").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(Entries(), kBoardAndBulletin);
}

std::string AttributesOf(const std::string& directory, const std::string& file,
                         const char* value = nullptr) {
    RunOptions options;
    options.program = TestHelper();
    std::vector<std::string> arguments = {"attributes", file};
    if (value != nullptr) arguments.push_back(value);
    return RunProgram(directory, arguments, options).out;
}


// A run ended by force (taskkill /f, as the Task Scheduler stops a task) leaves its new
// file; the next run removes every one that no run still holds open, whatever its age, and
// nothing else.
TEST_F(WindowsProgram, ANewFileLeftByAKilledRunIsRemovedByTheNextRun) {
    WriteFileBytes(Path("VANTLE.ANS"), kOldPage);
    const struct {
        const char* name;
        bool held;      // open, as a run still writing it holds it
        bool readOnly;  // no run's
        bool removed;
    } kLeftOver[] = {
        {".vantle-Ab3xY9", false, false, true},
        {".vantle-Wr1t3s", true, false, false},
        {".vantle-Ro0000", false, true, false},
        {".vantle-abc", false, false, false},  // not the runs' name
        {".vantle-abcdefg", false, false, false},
        {".VANTLE.ANS.6fd2e8", false, false, false},
    };
    std::vector<std::unique_ptr<Reader>> holders;
    for (const auto& file : kLeftOver) {
        WriteFileBytes(Path(file.name), "half a page");
        if (file.readOnly) {
            EXPECT_EQ(AttributesOf(board.path, file.name, "3"), "23\n");
        }
        if (file.held) holders.push_back(std::make_unique<Reader>(board.path, file.name, "none"));
    }
    for (const auto& holder : holders) ASSERT_TRUE(holder->held);
    RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(Path("VANTLE.ANS")), PageOfCode(4));
    std::vector<std::string> entries = Entries();
    for (const auto& file : kLeftOver)
        EXPECT_EQ(std::find(entries.begin(), entries.end(), file.name) == entries.end(),
                  file.removed)
            << file.name;
}

// The page in place is a plain file, not hidden like the new file it was made as; an old
// bulletin's own attributes are kept.
TEST_F(WindowsProgram, ThePageInPlaceHasTheBulletinsAttributes) {
    ASSERT_EQ(RunProgram(board.path, {"4", "VANTLE.ANS"}).status, 0);
    EXPECT_EQ(AttributesOf(board.path, "VANTLE.ANS"), "20\n");        // archive
    EXPECT_EQ(AttributesOf(board.path, "VANTLE.ANS", "22"), "22\n");  // hidden too
    ASSERT_EQ(RunProgram(board.path, {"4", "VANTLE.ANS"}).status, 0);
    EXPECT_EQ(AttributesOf(board.path, "VANTLE.ANS"), "22\n");
}

// Wine reads the manifest but keeps no path limit to lift and no code page to change, so
// what the manifest asks for here is only that it is there, whole, as Windows reads it.
TEST_F(WindowsProgram, EachProgramCarriesItsManifestAndVersion) {
    RunOptions helper;
    helper.program = TestHelper();
    for (const std::string& program : {TestProgram(), TestBoardProgram()}) {
        std::string name = AsProgramSeesIt(program);
        RunResult version = RunProgram(board.path, {"version", name}, helper);
        EXPECT_EQ(version.out, std::string(VANTLE_VERSION_FOR_TESTS) + "\n") << program;
        std::string manifest = RunProgram(board.path, {"manifest", name}, helper).out;
        for (const char* setting :
             {"<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
              ">true</longPathAware>", ">UTF-8</activeCodePage>",
              "version=\"" VANTLE_VERSION_FOR_TESTS ".0\""})
            EXPECT_NE(manifest.find(setting), std::string::npos) << program << ": " << setting;
    }
}

// A reader that maps the old bulletin: Windows refuses to replace a mapped file, so the run
// waits, then writes in place, where a shorter page's resize is refused and the old page
// stays whole; Wine replaces it at once. Either way nothing is left beside it.
TEST_F(WindowsProgram, AMappedBulletinIsWaitedForThenLeftWholeOrWrittenInPlace) {
    const std::string longer(9000, 'x');
    for (const std::string& old : {kOldPage, longer}) {
        WriteFileBytes(Path("VANTLE.ANS"), old);
        Reader viewer(board.path, "VANTLE.ANS", "map");
        ASSERT_TRUE(viewer.held);
        RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"});
        std::string now = ReadFileBytes(Path("VANTLE.ANS"));
        SCOPED_TRACE(old.size());
        EXPECT_TRUE(now == old || now == PageOfCode(4)) << now.substr(0, 80);
        if (run.status != 0) {
            EXPECT_EQ(now, old);
            EXPECT_EQ(run.out.rfind("Runtime error 005 at resize VANTLE.ANS: ", 0), 0u) << run.out;
        }
        viewer.LetGo();
        // Wine's ReplaceFileW leaves the old file under a scratch name while it is mapped.
        EXPECT_EQ(Entries(), kBoardAndBulletin);
    }
}

// Written in place (another name keeps it there), the length is set before any old byte
// changes: a mapping that refuses to let the file shrink leaves the old page whole, and the
// report names the resize.
TEST_F(WindowsProgram, AMappingThatRefusesTheResizeLeavesTheOldPageWhole) {
    const std::string old(9000, 'x');
    WriteFileBytes(Path("VANTLE.ANS"), old);
    ASSERT_EQ(link(Path("VANTLE.ANS").c_str(), Path("COPY.ANS").c_str()), 0);
    Reader viewer(board.path, "VANTLE.ANS", "map");
    ASSERT_TRUE(viewer.held);
    RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out, WithSystemMessages("Runtime error 005 at resize VANTLE.ANS: {1224}.\r\n"));
    EXPECT_EQ(ReadFileBytes(Path("VANTLE.ANS")), old);
    viewer.LetGo();
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"COPY.ANS", "DATA", "Status.Dat", "VANTLE.ANS"}));
}

// vantle-board shows the host's path as text: code page 437's a-umlaut as the character
// it is, and, there and in the board's own text, every backslash doubled. Wine's console is not
// one here, so the bytes are UTF-8; a console gets them as its own characters.
TEST_F(WindowsProgram, TheBoardReportShowsTheHostPathAsText) {
    EditStatus(board.path, [](StatusRecord& status) { status.dataPath = "Br\x84tt\\xfer\\"; });
    RunOptions inspector;
    inspector.program = TestBoardProgram();
    RunResult report = RunProgram(board.path, {}, inspector);
    EXPECT_NE(report.out.find("as a host path: \"Br\xC3\xA4tt\\\\xfer\\\\\"\r\n"),
              std::string::npos)
        << report.out;
    EXPECT_NE(report.out.find("dataPath     \"Br\\x84tt\\\\xfer\\\\\""), std::string::npos)
        << report.out;
}

// Wine runs every program as an elevated administrator, and gives a directory that any
// Unix user may write to Everyone on Windows. A run with every right there could be led by
// another user's link or junction to any file, and cannot become the board's owner as the
// Linux program does as root, so it is refused before a board file is opened; so is
// vantle-board. Only Windows can show a run as SYSTEM, which is refused the same way.
TEST_F(WindowsProgram, ARunWithEveryRightInABoardOthersCanChangeIsRefused) {
    WriteFileBytes(Path("VANTLE.ANS"), kOldPage);
    ASSERT_EQ(chmod(board.path.c_str(), 0777), 0);
    RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out,
              "Runtime error 005 at act as the board's owner: this run is an elevated "
              "administrator, and another user can change the board's directory; run it as "
              "the board's own user.\r\n");
    EXPECT_EQ(ReadFileBytes(Path("VANTLE.ANS")), kOldPage);
    EXPECT_EQ(Entries(), kBoardAndBulletin);
    RunOptions inspector;
    inspector.program = TestBoardProgram();
    EXPECT_EQ(RunProgram(board.path, {}, inspector).status, 5);

    ASSERT_EQ(chmod(board.path.c_str(), 0755), 0);
    run = RunProgram(board.path, {"4", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(Path("VANTLE.ANS")), PageOfCode(4));
}

// The same for the directories of the bulletin and of the board's other files.
TEST_F(WindowsProgram, ARunWithEveryRightUsesNoDirectoryOthersCanChange) {
    MakeDirectory(Path("AFILES"));
    ASSERT_EQ(chmod(Path("AFILES").c_str(), 0777), 0);
    RunResult run = RunProgram(board.path, {"4", "AFILES\\VANTLE.ANS"});
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out,
              Reported("Runtime error 005 at create AFILES\\VANTLE.ANS: this run is an elevated "
                       "administrator, and another user can change the bulletin's directory; "
                       "run it as the board's own user.\r\n"));
    EXPECT_EQ(DirectoryEntries(Path("AFILES")), std::vector<std::string>{});

    // A link another user put there is theirs to aim anywhere: it is never followed.
    TempDir elsewhere;
    WriteFileBytes(elsewhere.path + "/hosts", "the machine's own file");
    ASSERT_EQ(symlink((elsewhere.path + "/hosts").c_str(), Path("AFILES/VANTLE.ANS").c_str()), 0);
    run = RunProgram(board.path, {"4", "AFILES\\VANTLE.ANS"});
    EXPECT_EQ(run.status, 5) << run.out;
    EXPECT_EQ(ReadFileBytes(elsewhere.path + "/hosts"), "the machine's own file");
    unlink(Path("AFILES/VANTLE.ANS").c_str());

    // Nor is a directory on the way to it that another user can change, where they could
    // put a junction in place of the next: as named, or behind a link of the board's.
    auto onWindows = [](const std::string& path) { return AsProgramSeesIt(path) + "\\"; };
    MakeDirectory(Path("PUB"));
    MakeDirectory(Path("PUB/SUB"));
    ASSERT_EQ(chmod(Path("PUB").c_str(), 0777), 0);
    run = RunProgram(board.path, {"4", "PUB\\SUB\\VANTLE.ANS"});
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out,
              Reported("Runtime error 005 at create PUB\\SUB\\VANTLE.ANS: this run is an elevated "
                       "administrator, and another user can change " +
                       onWindows(Path("PUB")) +
                       " on the way to the bulletin's directory; run it as the board's own "
                       "user.\r\n"));
    MakeDirectory(elsewhere.path + "/open");
    MakeDirectory(elsewhere.path + "/open/inner");
    ASSERT_EQ(chmod((elsewhere.path + "/open").c_str(), 0777), 0);
    ASSERT_EQ(symlink((elsewhere.path + "/open/inner").c_str(), Path("LINKED").c_str()), 0);
    run = RunProgram(board.path, {"4", "LINKED\\VANTLE.ANS"});
    EXPECT_EQ(run.status, 5);
    EXPECT_NE(
        run.out.find(Reported("another user can change " + onWindows(elsewhere.path + "/open") +
                              " on the way to the bulletin's directory")),
        std::string::npos)
        << run.out;
    EXPECT_EQ(DirectoryEntries(elsewhere.path + "/open/inner"), std::vector<std::string>{});
    std::string dataPath;
    EditStatus(board.path, [&](StatusRecord& status) {
        dataPath = status.dataPath;
        status.dataPath = "PUB\\SUB\\";
    });
    run = RunProgram(board.path, {"4", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 5);
    EXPECT_NE(run.out.find(Reported("at open PUB\\SUB\\Laston.Dat: this run is an elevated "
                                    "administrator, and another user can change " +
                                    onWindows(Path("PUB")) +
                                    " on the way to the directory of PUB\\SUB\\Laston.Dat")),
              std::string::npos)
        << run.out;
    EditStatus(board.path, [&](StatusRecord& status) { status.dataPath = dataPath; });
    ASSERT_EQ(chmod(Path("PUB").c_str(), 0755), 0);
    unlink(Path("LINKED").c_str());

    ASSERT_EQ(chmod(Path("DATA").c_str(), 0777), 0);
    run = RunProgram(board.path, {"4", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out,
              "Runtime error 005 at open DATA/Laston.Dat: this run is an elevated "
              "administrator, and another user can change the directory of DATA/Laston.Dat; "
              "run it as the board's own user.\r\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"AFILES", "DATA", "PUB", "Status.Dat"}));
}

// Where the file is made or read is looked at wherever it is: above the board, behind a
// link, in a directory spelt in another case; and no place is refused for its spelling.
// The board here is in a directory that any user may change.
TEST_F(WindowsProgram, ARunWithEveryRightLooksAtTheDirectoryOfEachFileWhereverItIs) {
    TempDir place;
    const std::string open = place.path + "/open", inOpen = open + "/board";
    MakeDirectory(open);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    MakeDirectory(inOpen);
    WriteBoard(inOpen, SampleBoardFiles());
    WriteFileBytes(open + "/T.ANS", kOldPage);
    ASSERT_EQ(symlink("../T.ANS", (inOpen + "/LINK.ANS").c_str()), 0);
    struct Refused {
        const char* what;
        std::string directory;
        std::string bulletin;
    };
    // Another user's link beside the board, to a directory that is safe in itself.
    MakeDirectory(place.path + "/victim");
    MakeDirectory(place.path + "/victim/AFILES");
    ASSERT_EQ(symlink((place.path + "/victim").c_str(), (open + "/L").c_str()), 0);
    // A link of the board's to a directory in a tree others may change, where what comes
    // after it is not there yet.
    MakeDirectory(open + "/d");
    ASSERT_EQ(symlink((open + "/d").c_str(), Path("AF2").c_str()), 0);
    MakeDirectory(place.path + "/r");
    MakeDirectory(place.path + "/R");
    MakeDirectory(place.path + "/R/case1");
    ASSERT_EQ(chmod((place.path + "/R").c_str(), 0777), 0);
    WriteBoard(place.path + "/r/board", SampleBoardFiles());
    const Refused refused[] = {
        {"the directory above the board", inOpen, "..\\V.ANS"},
        {"it by its full name", inOpen, AsProgramSeesIt(open) + "\\V.ANS"},
        {"a link from the board to it", inOpen, "LINK.ANS"},
        {"another user's link beside the board", inOpen, "..\\L\\AFILES\\V.ANS"},
        {"a directory not there yet behind a link", board.path, "AF2\\new\\V.ANS"},
        // Not the board's R, though the names differ only in case.
        {"a directory like one of the board's way", place.path + "/r/board",
         AsProgramSeesIt(place.path) + "\\R\\case1\\V.ANS"},
    };
    for (const Refused& c : refused) {
        RunResult run = RunProgram(c.directory, {"4", c.bulletin});
        EXPECT_EQ(run.status, 5) << c.what << ": " << run.out;
        EXPECT_NE(run.out.find("another user can change"), std::string::npos) << c.what;
    }
    EXPECT_EQ(DirectoryEntries(open), (std::vector<std::string>{"L", "T.ANS", "board", "d"}));
    EXPECT_EQ(DirectoryEntries(place.path + "/victim/AFILES"), std::vector<std::string>{});
    EXPECT_EQ(ReadFileBytes(open + "/T.ANS"), kOldPage);
    EXPECT_EQ(DirectoryEntries(place.path + "/R/case1"), std::vector<std::string>{});

    // Its own place, however it is spelt, is the board's.
    RunResult run = RunProgram(inOpen, {"4", "\\\\?\\" + AsProgramSeesIt(inOpen) + "\\V.ANS"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(inOpen + "/V.ANS"), PageOfCode(4));

    // The board's own files, above it or behind a link.
    EditStatus(inOpen, [](StatusRecord& status) { status.dataPath = "..\\"; });
    WriteBoard(open + "/elsewhere", SampleBoardFiles());
    for (const char* file : {"Laston.Dat", "Zlog.Dat"})
        ASSERT_EQ(rename((open + "/elsewhere/DATA/" + file).c_str(), (open + "/" + file).c_str()),
                  0);
    run = RunProgram(inOpen, {"4", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 5) << run.out;
    EXPECT_NE(
        run.out.find(Reported("at open ..\\Laston.Dat: this run is an elevated administrator")),
        std::string::npos)
        << run.out;
    WriteBoard(open + "/other", SampleBoardFiles());
    ASSERT_EQ(symlink((open + "/other/DATA").c_str(), Path("LINKED").c_str()), 0);
    EditStatus(board.path, [](StatusRecord& status) { status.dataPath = "LINKED\\"; });
    run = RunProgram(board.path, {"4", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 5) << run.out;
    EXPECT_NE(run.out.find("another user can change"), std::string::npos) << run.out;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"AF2", "DATA", "LINKED", "Status.Dat"}));

    // Nor behind a link to a file that Windows cannot name: Wine names none past 260
    // characters, as Windows does; for a run with every right, it is not read.
    std::string deep = place.path + "/deep";
    MakeDirectory(deep);
    while (deep.size() < 280) {
        deep += "/" + std::string(40, 'd');
        MakeDirectory(deep);
    }
    WriteBoard(deep, SampleBoardFiles());
    unlink(Path("LINKED").c_str());
    ASSERT_EQ(symlink((deep + "/DATA").c_str(), Path("LINKED").c_str()), 0);
    run = RunProgram(board.path, {"4", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 5) << run.out;
    EXPECT_NE(run.out.find(Reported("the file LINKED\\Laston.Dat leads to has no name")),
              std::string::npos)
        << run.out;
}

// A board cannot show a stream inside a file, and Status.Dat::$DATA is the board's file.
TEST_F(WindowsProgram, AStreamOfAFileIsNoBulletin) {
    std::vector<std::string> before = Entries();
    for (const char* name : {"VANTLE.ANS:x", "Status.Dat::$DATA", "AFILES\\V.ANS:s:$DATA"}) {
        RunResult run = RunProgram(board.path, {"4", name});
        EXPECT_EQ(run.status, 5) << name << ": " << run.err;
        EXPECT_EQ(run.out, Reported(std::string("Runtime error 005 at create ") + name +
                                    ": names a stream inside a file, which a board cannot "
                                    "show.\r\n"));
    }
    EXPECT_EQ(Entries(), before);
}

// What the run says in these cases is their real cause, whoever runs it (a run under Wine
// as root has every right): a device's name as a directory is a missing path, and a name
// too long to be named says so, with its length.
TEST_F(WindowsProgram, TheWordsOfARunWithEveryRightAreTrue) {
    MakeDirectory(Path("AFILES"));
    RunResult run = RunProgram(board.path, {"4", "AFILES\\NUL\\V.ANS"});
    EXPECT_EQ(run.status, 3) << run.out;
    EXPECT_EQ(run.out.find("another user can change"), std::string::npos) << run.out;
    std::string deep = "AFILES";
    while (deep.size() < 280) {
        deep += "\\" + std::string(40, 'd');
        std::string onDisk = deep;
        std::replace(onDisk.begin(), onDisk.end(), '\\', '/');
        MakeDirectory(Path(onDisk));
    }
    std::string name = deep + "\\VANTLE.ANS";
    run = RunProgram(board.path, {"4", name});
    EXPECT_EQ(run.status, 3) << run.out;
    EXPECT_NE(run.out.find(" characters long, too long for the system to name"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("More data"), std::string::npos) << run.out;
}

// A link to a name that Windows opens as a device would write the modem, or nothing.
TEST_F(WindowsProgram, ALinkToTheNameOfADeviceIsRefused) {
    MakeDirectory(Path("devices"));
    for (const char* device : {"NUL.ANS", "COM1.ANS"}) {
        WriteFileBytes(Path("devices/") + device, kOldPage);
        unlink(Path("VANTLE.ANS").c_str());
        ASSERT_EQ(symlink((std::string("devices/") + device).c_str(), Path("VANTLE.ANS").c_str()),
                  0);
        RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"});
        EXPECT_EQ(run.status, 5) << device;
        EXPECT_EQ(run.out, "Runtime error 005 at create VANTLE.ANS: leads to a device.\r\n")
            << device;
        EXPECT_EQ(ReadFileBytes(Path("devices/") + device), kOldPage) << device;
    }
}

TEST_F(WindowsProgram, ADriveThatDoesNotExistIsAMissingPath) {
    RunResult run = RunProgram(board.path, {"4", "Q:\\VANTLE.ANS"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out,
              WithSystemMessages(Reported("Runtime error 003 at create Q:\\VANTLE.ANS: {3}.\r\n")));

    EditStatus(board.path, [](StatusRecord& status) { status.dataPath = "Q:\\BBS\\DATA\\"; });
    run = RunProgram(board.path, {"4", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, WithSystemMessages(Reported(
                           "Runtime error 003 at open Q:\\BBS\\DATA\\Laston.Dat: {3}.\r\n")));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"DATA", "Status.Dat"}));
}

TEST_F(WindowsProgram, UnicodeNamesOnTheCommandLine) {
    const std::string name = "Bulletin-\xC3\xBC-\xE6\x97\xA5\xE6\x9C\xAC-\xF0\x9F\x93\x9E.ANS";
    RunResult run = RunProgram(board.path, {"4", name});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(Path(name)), PageOfCode(4));
    EXPECT_EQ(Entries(), (std::vector<std::string>{name, "DATA", "Status.Dat"}));

    // A report names it as given.
    std::string unwritable =
        "\xC3\x84"
        "nderung.ANS";
    WriteFileBytes(Path(unwritable), kOldPage);
    chmod(Path(unwritable).c_str(), 0444);
    run = RunProgram(board.path, {"4", unwritable});
    EXPECT_EQ(run.out,
              "Runtime error 005 at create " + unwritable + ": " + kReadOnlyWords + ".\r\n");
}

TEST_F(WindowsProgram, ABoardInADirectoryWithAUnicodeName) {
    std::string directory = board.path + "/Br\xC3\xA4tt-\xE6\x97\xA5\xE6\x9C\xAC";
    WriteBoard(directory, SampleBoardFiles());
    RunResult run = RunProgram(directory, {"4", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(directory + "/VANTLE.ANS"), PageOfCode(4));
    RunOptions inspector;
    inspector.program = TestBoardProgram();
    RunResult report = RunProgram(directory, {}, inspector);
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(report.out.rfind("What vantle reads from the board in " +
                                   Reported(AsProgramSeesIt(directory)) + "\r\n",
                               0),
              0u)
        << report.out;
}

TEST_F(WindowsProgram, NulIsWrittenDirectly) {
    RunResult run = RunProgram(board.path, {"4", "NUL"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"DATA", "Status.Dat"}));
}

// As from the Task Scheduler, where nothing reads the console: the page is still written.
TEST_F(WindowsProgram, AConsoleThatTakesNothingDoesNotStopTheRun) {
    RunOptions options;
    options.stderrIsClosedPipe = true;
    RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"}, options);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(Path("VANTLE.ANS")), PageOfCode(4));
}

// A data path is read as DOS reads it, in Windows' own names, and the file system finds
// names whatever their case.
TEST_F(WindowsProgram, DataPathsAsDosReadsThem) {
    ASSERT_EQ(RunProgram(board.path, {"4", "VANTLE.ANS"}).status, 0);
    std::string usual = ReadFileBytes(Path("VANTLE.ANS"));
    TempDir dos;
    std::string main = dos.path + "/BBS";
    BoardFiles files = SampleBoardFiles();
    MakeDirectory(main + "/Data");
    WriteFileBytes(main + "/Data/LASTON.DAT", files.laston);
    WriteFileBytes(main + "/Data/zlog.dat", files.zlog);
    for (std::string dataPath : {AsProgramSeesIt(main) + "\\DATA\\", std::string("DATA\\"),
                                 std::string("Z:DATA\\"), std::string(".\\data\\")}) {
        WriteFileBytes(main + "/STATUS.DAT", SampleBoardWithDataPath(dataPath).status);
        RunResult run = RunProgram(main, {"4", "page"});
        EXPECT_EQ(run.status, 0) << dataPath << ": " << run.out;
        EXPECT_EQ(ReadFileBytes(main + "/page"), usual) << dataPath;
    }
}

TEST_F(WindowsProgram, AMissingFileOnAFullPathIsNamedAsStored) {
    std::string data = AsProgramSeesIt(board.path) + "\\DATA\\";
    EditStatus(board.path, [&](StatusRecord& status) { status.dataPath = data; });
    std::remove(Path("DATA/Zlog.Dat").c_str());
    RunResult run = RunProgram(board.path, {"4", "VANTLE.ANS"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, WithSystemMessages(
                           Reported("Runtime error 002 at open " + data + "Zlog.Dat: {2}.\r\n")));
}

}  // namespace
