/*
 * Turns decoded day records into the week's rows, then derives percentages and minutes per call
 * from the finished table. The history rows must be filled before they are summed.
 */
#include "data/week_table.h"

namespace {

WeekRow RowFromDay(const DayStats& day) {
    return {day.date,        day.minutesActive, day.calls,   day.newUsers,
            day.publicPosts, day.privatePosts,  day.netMail, day.errors,
            day.uploads,     day.downloads,     day.uploadK, day.downloadK};
}

void ComputeAverageAndTotal(WeekTable& table) {
    WeekRow& total = table[kTotalRow];
    WeekRow& average = table[kAverageRow];
    for (auto counter : kSummedCounters) {
        total.*counter = 0;
        for (int row = kFirstHistoryRow; row < kFirstHistoryRow + kHistoryDays; ++row)
            total.*counter += table[row].*counter;
        average.*counter = AverageOfSix(total.*counter);
    }
}

}  // namespace

// Adding 3, half the divisor, makes the truncating division round: 8 gives 11 / 6 = 1, 9 gives 12
// / 6 = 2. Negative sums are mirrored, so -9 gives -2.
std::int64_t AverageOfSix(std::int64_t sum) { return sum >= 0 ? (sum + 3) / 6 : -((-sum + 3) / 6); }

WeekTable BuildWeekTable(const DayStats& today, const History& history) {
    WeekTable table;
    table[kTodayRow] = RowFromDay(today);
    for (int day = 0; day < kHistoryDays; ++day)
        table[kFirstHistoryRow + day] = RowFromDay(history[day]);
    ComputeAverageAndTotal(table);
    // Must follow RowFromDay, which puts the stored date here.
    table[kTodayRow].date = "Today: ";
    table[kAverageRow].date = "Average ";
    table[kTotalRow].date = " Total: ";
    return table;
}

WeekFigures ComputeRowFigures(const WeekTable& table) {
    WeekFigures figures;
    for (int row = 0; row < kWeekRows; ++row) {
        const WeekRow& day = table[row];
        figures[row].activePercent = static_cast<double>(day.minutesActive) / 1440.0 * 100.0;
        figures[row].minutesPerCall = day.calls == 0 ? 0 : day.minutesActive / day.calls;
    }
    // Six days' minutes against one day's 1440 would mislead: 4320 gives 300 percent, their
    // average of 720 gives 50. Minutes per call stays the total's own.
    figures[kTotalRow].activePercent = figures[kAverageRow].activePercent;
    return figures;
}
