// The whole page, through the built program.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "golden.h"
#include "page_lines.h"
#include "reference_clock.h"
#include "style/styles.h"

namespace {

// Runs start in this directory, so the tests pass an absolute-style page path under a TempDir,
// which keeps the example board free of output.
const std::string kSampleBoard = std::string(VANTLE_EXAMPLES_DIR) + "/board";

// The loop follows kStyles, so a style added there also needs its own golden page: code 4, for
// instance, is compared with sample_code4.txt. The comparison is byte for byte, line ends
// included.
TEST(SamplePage, MatchesItsGoldenPageInEveryCode) {
    TempDir out;
    for (const PageStyle& style : kStyles) {
        int code = style.code;
        std::string page = out.path + "/VANTLE" + std::to_string(code);
        RunResult run = RunProgram(kSampleBoard, {std::to_string(code), page});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadFileBytes(page), ReadGolden("sample_code" + std::to_string(code) + ".txt"))
            << "code " << code;
    }
}

TEST(SamplePage, EscapesAndCodePage437BytesOnlyWhereTheCodeAsks) {
    TempDir out;
    for (const PageStyle& style : kStyles) {
        int code = style.code;
        std::string name = out.path + "/page";
        ASSERT_EQ(RunProgram(kSampleBoard, {std::to_string(code), name}).status, 0);
        std::string page = ReadFileBytes(name);
        // A style counts as IBM when its marker is byte AE, whether or not it also uses ANSI
        // escapes; the two properties are checked separately.
        bool ansi = style.ansi, ibm = style.marker == '\xAE';
        EXPECT_EQ(page.find('\x1b') != std::string::npos, ansi) << "code " << code;
        // Comparing two truth values checks both directions: an IBM style must show all four bytes
        // at least once, and any other style must show none of them.
        for (char graphic : {'\xAE', '\xB3', '\xCD', '\xD8'})
            EXPECT_EQ(page.find(graphic) != std::string::npos, ibm) << "code " << code;
        EXPECT_EQ(page.substr(page.size() - 2), "\r\n");
        // Visits each line feed in turn and looks at the byte before it, so a bare line feed in
        // mid-page is caught as well as one at the end.
        for (std::size_t at = page.find('\n'); at != std::string::npos;
             at = page.find('\n', at + 1))
            EXPECT_EQ(page[at - 1], '\r') << "code " << code << ", byte " << at;
    }
}

// Ties the stored example board to SampleBoardFiles, which the other tests write out afresh. A
// change to the generator's bytes has to be carried into the example files too.
TEST(SamplePage, ExamplesAreWhatTheGeneratorWrites) {
    BoardFiles files = SampleBoardFiles();
    EXPECT_EQ(ReadFileBytes(kSampleBoard + "/Status.Dat"), files.status);
    EXPECT_EQ(ReadFileBytes(kSampleBoard + "/DATA/Laston.Dat"), files.laston);
    EXPECT_EQ(ReadFileBytes(kSampleBoard + "/DATA/Zlog.Dat"), files.zlog);
}

// What is past the records the program reads changes nothing on the page.
TEST(BoardShapes, ExtraBytesAndRecordsAreIgnored) {
    TempDir temp;
    std::string plain = temp.path + "/plain", longer = temp.path + "/longer";
    BoardFiles files = SampleBoardFiles();
    WriteBoard(plain, files);
    // Laston.Dat is left as it is, because its number of records does show on the page, as
    // LastCallerCounts checks.
    files.status += std::string(100, '\x7f');
    for (int extra = 0; extra < 4; ++extra) files.zlog += EncodeDayStats(DayWithDate("01/01/80"));
    WriteBoard(longer, files);
    ASSERT_EQ(RunProgram(plain, {"4", "page"}).status, 0);
    ASSERT_EQ(RunProgram(longer, {"4", "page"}).status, 0);
    EXPECT_EQ(ReadFileBytes(longer + "/page"), ReadFileBytes(plain + "/page"));
}

TEST(BoardShapes, LastCallerCounts) {
    struct Case {
        int records;
        const char* firstLineEnd;
    };
    // The first line holds at most four callers, so 250 records end it just as 4 do, with record 4
    // and not record 250.
    const Case cases[] = {{0, "Last Users: No users logged in so far today."},
                          {1, "Last Users:     1 - Caller 1"},
                          {4, "Last Users:     4 - Caller 4"},
                          {250, "Last Users:     4 - Caller 4"}};
    for (const Case& c : cases) {
        TempDir temp;
        BoardFiles files = SampleBoardFiles();
        files.laston.clear();
        // Each record's number is its position from 1, so the number and name at the line's end
        // tell which record was printed there.
        for (int record = 1; record <= c.records; ++record)
            files.laston += EncodeLastCaller({record, "Caller " + std::to_string(record)});
        WriteBoard(temp.path, files);
        RunResult run = RunProgram(temp.path, {"4", "page"});
        ASSERT_EQ(run.status, 0) << run.out;
        std::string line = PageLines(ReadFileBytes(temp.path + "/page"))[3];
        std::string end = c.firstLineEnd;
        // Only the tail is compared, since with four records the same line also carries the
        // callers before the last.
        EXPECT_EQ(line.substr(line.size() - end.size()), end) << c.records << " records";
    }
}

TEST(BoardShapes, BoardNameIsCleanedOfControlBytes) {
    TempDir temp;
    BoardFiles files = SampleBoardFiles();
    WriteBoard(temp.path, files);
    EditStatus(temp.path, [](StatusRecord& status) {
        // The literal is split after \x07 because a hex escape takes every hex digit that follows,
        // and the B of Board would be read as one.
        status.boardName =
            "Main\x07"
            "Board\r\n";
    });
    ASSERT_EQ(RunProgram(temp.path, {"4", "page"}).status, 0);
    std::string clock = PageLines(ReadFileBytes(temp.path + "/page"))[1];
    // The control bytes are dropped, not turned into blanks, so the two words join. The run is
    // given no options, so the expected time rests on RunProgram's default clock.
    EXPECT_EQ(clock,
              "Time:  9:05:07 pm                  MainBoard                   Date: 3/14/1993");
}

TEST(Clock, OneReadingInLocalTime) {
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    // 946702800 is 05:00:00 UTC, five hours ahead of New York in winter; a page made in UTC would
    // show 5 am instead of midnight.
    RunOptions options;
    // 00:00:00 on 1 January 2000 in New York: the date and the time agree. The Windows
    // program has no zone files, so it is given New York's rules.
    options.environment = {TestingWindowsProgram() ? "TZ=EST5EDT,M3.2.0,M11.1.0" : "TZ=EST5EDT",
                           "SOURCE_DATE_EPOCH=946702800"};
    ASSERT_EQ(RunProgram(temp.path, {"4", "page"}, options).status, 0);
    std::string clock = PageLines(ReadFileBytes(temp.path + "/page"))[1];
    // Midnight is hour 0 but prints as 12 am; the text compared is exactly 17 characters long.
    EXPECT_EQ(clock.substr(0, 17), "Time: 12:00:00 am");
    // The day is padded to two digits and the month is not.
    EXPECT_EQ(clock.substr(clock.find("Date: ")), "Date: 1/01/2000");
}

// The page's clock against the reference, this machine's C library, over the turn of 1970
// and the year 1, in zones west and east of UTC, with daylight time north and south: the
// same time and date, and before the year 1 the refusal, with the range in seconds.
TEST(Clock, TheReferencesTimeOverTheTurnOf1970AndTheYear1) {
    const char* kZones[] = {
        "UTC0",        "EST5EDT,M3.2.0,M11.1.0",       "<+14>-14",
        "<-0330>3:30", "AEST-10AEDT,M10.1.0,M4.1.0/3", "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0"};
    TempDir temp;
    WriteBoard(temp.path, SampleBoardFiles());
    for (const std::string zone : kZones) {
        std::int64_t year1 = ReferenceYearBegins(zone, 1);
        std::int64_t year1970 = ReferenceYearBegins(zone, 1970);
        std::int64_t year10000 = ReferenceYearBegins(zone, 10000);
        std::string range = ": " + std::to_string(year1) + " to " + std::to_string(year10000 - 1) +
                            " in this time zone";
        constexpr std::int64_t kJuly1969 = -15854400, kHalfAYear = 181 * 86400;
        for (std::int64_t instant : {std::int64_t{-1}, std::int64_t{0}, year1970 - 1, year1970,
                                     kJuly1969, year1 - 1, year1, year1 + 1, year1 + kHalfAYear}) {
            RunOptions options;
            options.environment = {"TZ=" + zone, "SOURCE_DATE_EPOCH=" + std::to_string(instant)};
            RunResult run = RunProgram(temp.path, {"4", "page"}, options);
            ReferenceTime reference = ReferenceTimeAt(zone, instant);
            SCOPED_TRACE(zone + " at " + std::to_string(instant));
            if (reference.year < 1) {
                EXPECT_EQ(run.status, 1);
                EXPECT_NE(run.err.find("SOURCE_DATE_EPOCH must be a whole number of seconds since "
                                       "1970-01-01 UTC, in the local years 1 to 9999" +
                                       range),
                          std::string::npos)
                    << run.err;
                continue;
            }
            ASSERT_EQ(run.status, 0) << run.err << run.out;
            std::string clock = PageLines(ReadFileBytes(temp.path + "/page"))[1];
            EXPECT_EQ(clock.substr(0, 17), reference.time);
            EXPECT_EQ(clock.substr(clock.find("Date: ")), reference.date);
        }
    }
}

}  // namespace
