/*
 * Renders the rows of the week table and compares them with complete lines or chosen cells. Rows
 * builds a table from today's figures and six days of history, writes it to a fresh page and
 * splits the result: index 0 is today, 1 to 6 the history, 7 a rule, 8 the average, 9 the total,
 * 10 a rule and the last the legend. Tests that change one figure of today start from a copy of
 * the sample, so the other cells stay known.
 */
#include "sections/week_rows.h"

#include <gtest/gtest.h>

#include "styles_for_tests.h"

#include "ansi.h"

#include "page_lines.h"
#include "sample_board.h"

namespace {

// The sample board's week.
const DayFigures& kToday = kSampleToday;
History WorkedHistory() { return SampleHistory(); }

std::vector<std::string> Rows(int code, const DayStats& today, const History& history) {
    Page page{StyleForCode(code), {}};
    WriteWeekRows(page, BuildWeekTable(today, history));
    return PageLines(page.bytes);
}

const std::string kRule =
    "========|=====|====|======|====|====|====|====|====|====|====|=====|====|======";

// Today stays out of both summary rows: the six past days sum to 1310 minutes, and 1310 / 6 =
// 218.3 prints as 218. Later figures build on that rounded average: 218 / 1440 is 15.1%, where
// 218.33 would give 15.2%, and 218 / 10 calls is cut to 21 minutes per call. Markers compare with
// rounded averages too, so the 10 calls of 03/09/93 stay unmarked although 59 / 6 is 9.83.
TEST(WeekRows, WorkedExampleWithRoundedAverages) {
    EXPECT_EQ(
        Rows(4, DayStatsFrom(kToday), WorkedHistory()),
        (std::vector<std::string>{
            " Today:    310*  14* 21.5%*   2*  22*   9*   3*   5*   1    4*  880*  12* 2450*",
            "03/13/93   250*  11* 17.4%*   0   22*   7*   2    3    0    3*  640*  10* 1980*",
            "03/12/93   190    9  13.2%    1*  21    4    1    2    0    1   210    8  1720 ",
            "03/11/93   275*  12* 19.1%*   0   22*   6*   4*   6*   2*   2   455*   9  2210*",
            "03/10/93   160    8  11.1%    1*  20    3    0    1    0    0     0    6  1105 ",
            "03/09/93   230*  10  16.0%*   0   23*   5    2    4*   1    2   390*  11* 2045*",
            "03/08/93   205    9  14.2%    0   22*   4    1    2    0    1   150    7  1360 ",
            kRule, "Average    218   10  15.1%    0   21    5    2    3    1    2   308    9  1737",
            " Total:   1310   59  15.1%    2   22   29   10   18    3    9  1845   51 10420", kRule,
            "                                * = Above Average Stats"}));
}

TEST(WeekRows, CodePage437DiffersOnlyInMarkerAndRule) {
    std::vector<std::string> plain = Rows(4, DayStatsFrom(kToday), WorkedHistory());
    std::vector<std::string> ibm = Rows(3, DayStatsFrom(kToday), WorkedHistory());
    ASSERT_EQ(plain.size(), ibm.size());
    for (std::size_t line = 0; line < plain.size(); ++line)
        EXPECT_EQ(ibm[line], WithGlyphs(plain[line], StyleForCode(3))) << "line " << line;
}

// A day row's marker slots, one per value column, read from a plain-code row.
std::string MarkerSlots(const std::string& row) {
    // One-based columns: those of the rule's crossings from the second on, then 79 for the slot
    // that closes the line.
    const int kSlotColumns[] = {15, 20, 27, 32, 37, 42, 47, 52, 57, 62, 68, 73, 79};
    std::string slots;
    // A row too short for a slot gives '?', which matches neither a blank nor a marker, so the
    // comparison fails instead of reading past the end.
    for (int column : kSlotColumns)
        slots += row.size() >= static_cast<std::size_t>(column) ? row[column - 1] : '?';
    return slots;
}

TEST(WeekRows, OnlyStrictlyAboveAverageIsMarked) {
    History history;
    for (DayStats& day : history)
        day = DayStatsFrom({"01/01/93", 220, 10, 1, 5, 5, 5, 1, 5, 5, 500, 500});
    struct Case {
        DayFigures today;
        const char* slots;
    };
    // Slots stand in column order, beginning with minutes, calls, percentage, new users and
    // minutes per call. In the last case 230 minutes raise the first, third and fifth: 230 / 10 =
    // 23 is above 22.
    const Case cases[] = {
        {{"", 220, 10, 1, 5, 5, 5, 1, 5, 5, 500, 500}, "             "},
        {{"", 221, 11, 2, 6, 6, 6, 2, 6, 6, 501, 501}, "**** ********"},
        // 221 minutes is 15.347%, printed 15.3 like the average's 15.278%, yet above it
        {{"", 221, 10, 1, 5, 5, 5, 1, 5, 5, 500, 500}, "* *          "},
        {{"", -5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, "             "},
        // minutes per call is compared with the average row's own, 220 / 10 = 22; the
        // second case's 221 / 11 = 20 is below it
        {{"", 230, 10, 1, 5, 5, 5, 1, 5, 5, 500, 500}, "* * *        "},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = Rows(4, DayStatsFrom(c.today), history);
        EXPECT_EQ(MarkerSlots(lines[0]), c.slots) << c.today.minutesActive << " minutes";
    }
}

TEST(WeekRows, NewUsersYellowOnlyWhenPositive) {
    const std::string cyan = Ansi(3), yellow = Ansi(14);
    struct Case {
        std::int16_t newUsers;
        std::string cell;
    };
    // For zero and negative counts the cell must follow the cyan directly, with no yellow in
    // between.
    const Case cases[] = {{0, cyan + "   0"}, {3, cyan + yellow + "   3"}, {-2, cyan + "  -2"}};
    for (const Case& c : cases) {
        DayFigures today = kToday;
        today.newUsers = c.newUsers;
        std::string row = Rows(2, DayStatsFrom(today), WorkedHistory())[0];
        EXPECT_NE(row.find(c.cell), std::string::npos) << c.newUsers;
    }
}

TEST(WeekRows, ErrorsCellBlinksOnlyWithErrorsAndAlwaysResets) {
    const std::string red = Ansi(4), lightRed = Ansi(12), blink = kBlink, off = kOff,
                      green = Ansi(10);
    std::vector<std::string> rows = Rows(2, DayStatsFrom(kToday), WorkedHistory());
    // row 4 has 2 errors against an average of 1
    EXPECT_NE(rows[3].find(red + lightRed + blink + "   2" + off + red + "*" + green),
              std::string::npos);
    // row 3 has none: no blink, the reset all the same, and the slot's space after it
    EXPECT_NE(rows[2].find(red + "   0" + off + " " + green), std::string::npos);
}

// Control bytes would reach every caller's terminal, so they show as spaces.
TEST(WeekRows, HistoryDatesShowAllEightPositionsControlBytesAsSpaces) {
    History history = WorkedHistory();
    // The literal is split so that an escape does not take in the digit after it: \0 followed by 1
    // would be read as one octal escape, and \x1b followed by 9 as a longer hex one. The length 8
    // keeps the NUL from ending the string.
    history[0].date = std::string(
        "3/\0"
        "1\x1b"
        "9x\xAE",
        8);
    // A stored length of 2 does not shorten the date; all eight bytes are still shown.
    history[0].dateLength = 2;
    std::vector<std::string> plain = Rows(4, DayStatsFrom(kToday), history);
    EXPECT_EQ(plain[1].substr(0, 8), "3/ 1 9x\xAE");
    const std::string white = Ansi(15), yellow = Ansi(14);
    std::vector<std::string> coloured = Rows(1, DayStatsFrom(kToday), WorkedHistory());
    std::string date = white + "03" + yellow + "/" + white + "13" + yellow + "/" + white + "93";
    EXPECT_EQ(coloured[1].substr(0, date.size()), date);
}

TEST(WeekRows, WideValuesPushTheRestOfTheLine) {
    DayFigures today = kToday;
    // 1440 minutes give 100.0%, which just fills the percentage field, so the line keeps its 79
    // columns; 14400 give 1000.0% and push it to 80.
    today.minutesActive = 1440;
    std::string full = Rows(4, DayStatsFrom(today), WorkedHistory())[0];
    EXPECT_EQ(full.substr(20, 8), "100.0%* ");
    EXPECT_EQ(full.size(), 79u);

    today.minutesActive = 14400;
    std::string wider = Rows(4, DayStatsFrom(today), WorkedHistory())[0];
    EXPECT_EQ(wider.substr(20, 9), "1000.0%* ");
    EXPECT_EQ(wider.size(), 80u);

    today = kToday;
    today.uploadK = 123456;
    EXPECT_EQ(Rows(4, DayStatsFrom(today), WorkedHistory())[0],
              " Today:    310*  14* 21.5%*   2*  22*   9*   3*   5*   1    4*123456*  12* 2450*");
}

TEST(WeekRows, SummaryRowsHoldUnwrappedSums) {
    History history;
    // Six days of 6000 minutes sum to 36000, more than a signed 16-bit integer can hold.
    for (DayStats& day : history)
        day = DayStatsFrom({"01/01/93", 6000, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    std::vector<std::string> lines = Rows(4, DayStats{}, history);
    EXPECT_EQ(lines[8].substr(0, 14), "Average   6000");
    EXPECT_EQ(lines[9].substr(0, 14), " Total:  36000");
    // Taken from the total itself it would be 36000 / 1440 = 2500.0%.
    EXPECT_EQ(lines[9].substr(14, 12), "    6 416.7%");  // the average's percentage
}

TEST(WeekRows, LegendInEachCharacterSet) {
    std::vector<std::string> ibm = Rows(3, DayStatsFrom(kToday), WorkedHistory());
    EXPECT_EQ(ibm.back(), std::string(32, ' ') + "\xAE = Above Average Stats");
    std::vector<std::string> ansi = Rows(1, DayStatsFrom(kToday), WorkedHistory());
    EXPECT_EQ(ansi.back(), Ansi(4) + std::string(32, ' ') + "\xAE = Above Average Stats" + kOff);
}

}  // namespace
