#include "data/week_table.h"

#include <gtest/gtest.h>

namespace {

History SixDays(std::int16_t minutes, std::int32_t uploadK = 0) {
    History history;
    for (DayStats& day : history) {
        day.date = "01/01/93";
        day.minutesActive = minutes;
        day.uploadK = uploadK;
    }
    return history;
}

TEST(AverageOfSix, RoundsHalvesAwayFromZero) {
    struct Case {
        std::int64_t sum, average;
    };
    const Case cases[] = {{0, 0},   {2, 0},   {3, 1},    {11, 2},     {12, 2},      {14, 2},
                          {15, 3},  {17, 3},  {18, 3},   {-2, 0},     {-3, -1},     {-5, -1},
                          {-6, -1}, {-9, -2}, {-12, -2}, {1310, 218}, {10420, 1737}};
    for (const Case& c : cases) EXPECT_EQ(AverageOfSix(c.sum), c.average) << c.sum;
}

TEST(WeekTable, AllZeroDaysAverageZero) {
    WeekTable table = BuildWeekTable(DayStats{}, SixDays(0));
    for (auto counter : kSummedCounters) {
        EXPECT_EQ(table[kAverageRow].*counter, 0);
        EXPECT_EQ(table[kTotalRow].*counter, 0);
    }
    WeekFigures figures = ComputeRowFigures(table);
    EXPECT_EQ(figures[kAverageRow].minutesPerCall, 0);
    EXPECT_EQ(figures[kTotalRow].minutesPerCall, 0);
    EXPECT_EQ(figures[kAverageRow].activePercent, 0.0);
}

TEST(WeekTable, EqualDaysAverageToThemselves) {
    WeekTable table = BuildWeekTable(DayStats{}, SixDays(250));
    EXPECT_EQ(table[kAverageRow].minutesActive, 250);
    EXPECT_EQ(table[kTotalRow].minutesActive, 1500);
}

TEST(WeekTable, SumsDoNotWrap) {
    WeekTable table = BuildWeekTable(DayStats{}, SixDays(6000));
    EXPECT_EQ(table[kTotalRow].minutesActive, 36000);
    EXPECT_EQ(table[kAverageRow].minutesActive, 6000);

    History history = SixDays(32767);
    history[0].uploadK = history[1].uploadK = 2000000000;
    table = BuildWeekTable(DayStats{}, history);
    EXPECT_EQ(table[kTotalRow].uploadK, 4000000000LL);
    EXPECT_EQ(table[kAverageRow].uploadK, 666666667);
    EXPECT_EQ(table[kTotalRow].minutesActive, 196602);

    table = BuildWeekTable(DayStats{}, SixDays(-32768, INT32_MIN));
    EXPECT_EQ(table[kTotalRow].minutesActive, -196608);
    EXPECT_EQ(table[kAverageRow].minutesActive, -32768);
    EXPECT_EQ(table[kTotalRow].uploadK, 6LL * INT32_MIN);
    EXPECT_EQ(table[kAverageRow].uploadK, INT32_MIN);
}

TEST(WeekTable, NegativeSumsRoundAwayFromZero) {
    History history = SixDays(0);
    history[0].errors = -10;  // -10 / 6 = -1.67
    history[1].calls = -3;    // -0.5
    WeekTable table = BuildWeekTable(DayStats{}, history);
    EXPECT_EQ(table[kAverageRow].errors, -2);
    EXPECT_EQ(table[kAverageRow].calls, -1);
}

TEST(WeekTable, TodayTakesNoPartInTheSums) {
    DayStats today;
    today.minutesActive = 32767;
    today.calls = 999;
    WeekTable table = BuildWeekTable(today, SixDays(10));
    EXPECT_EQ(table[kTodayRow].minutesActive, 32767);
    EXPECT_EQ(table[kTotalRow].minutesActive, 60);
    EXPECT_EQ(table[kAverageRow].calls, 0);
}

TEST(WeekTable, RowsInFileOrderWithTheirLabels) {
    History history = SixDays(0);
    for (int day = 0; day < kHistoryDays; ++day)
        history[day].calls = static_cast<std::int16_t>(day + 1);
    history[3].date = std::string("03/\0x/93", 8);
    WeekTable table = BuildWeekTable(DayStats{}, history);
    for (int day = 0; day < kHistoryDays; ++day)
        EXPECT_EQ(table[kFirstHistoryRow + day].calls, day + 1);
    EXPECT_EQ(table[kTodayRow].date, "Today: ");
    EXPECT_EQ(table[kAverageRow].date, "Average ");
    EXPECT_EQ(table[kTotalRow].date, " Total: ");
    EXPECT_EQ(table[kFirstHistoryRow + 3].date, std::string("03/\0x/93", 8));
}

TEST(RowFigures, MinutesPerCallTruncatesTowardZeroAndNeverDividesByZero) {
    struct Case {
        std::int16_t minutes, calls;
        std::int64_t perCall;
    };
    const Case cases[] = {
        {219, 10, 21}, {-7, 2, -3}, {500, 0, 0}, {-32768, -1, 32768}, {7, -2, -3}};
    for (const Case& c : cases) {
        DayStats today;
        today.minutesActive = c.minutes;
        today.calls = c.calls;
        WeekFigures figures = ComputeRowFigures(BuildWeekTable(today, SixDays(0)));
        EXPECT_EQ(figures[kTodayRow].minutesPerCall, c.perCall) << c.minutes << "/" << c.calls;
    }
}

TEST(RowFigures, TotalRowShowsTheAveragePercentageButItsOwnMinutesPerCall) {
    History history = SixDays(0);
    const std::int16_t minutes[] = {250, 190, 275, 160, 230, 205};
    const std::int16_t calls[] = {11, 9, 12, 8, 10, 9};
    for (int day = 0; day < kHistoryDays; ++day) {
        history[day].minutesActive = minutes[day];
        history[day].calls = calls[day];
    }
    WeekFigures figures = ComputeRowFigures(BuildWeekTable(DayStats{}, history));
    EXPECT_EQ(figures[kAverageRow].minutesPerCall, 21);  // 218 / 10
    EXPECT_EQ(figures[kTotalRow].minutesPerCall, 22);    // 1310 / 59
    EXPECT_EQ(figures[kAverageRow].activePercent, 218 / 1440.0 * 100.0);
    EXPECT_EQ(figures[kTotalRow].activePercent, figures[kAverageRow].activePercent);
    EXPECT_EQ(figures[kFirstHistoryRow].activePercent, 250 / 1440.0 * 100.0);
}

}  // namespace
