#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/history.h"
#include "data/record_layout.h"

// One row of the week table. Counters are 64 bits wide so that the total and average
// rows hold the true sums of any six days.
struct WeekRow {
    std::string date;  // a history day's eight stored positions, or the row's label
    std::int64_t minutesActive = 0;
    std::int64_t calls = 0;
    std::int64_t newUsers = 0;
    std::int64_t publicPosts = 0;
    std::int64_t privatePosts = 0;
    std::int64_t netMail = 0;
    std::int64_t errors = 0;
    std::int64_t uploads = 0;
    std::int64_t downloads = 0;
    std::int64_t uploadK = 0;
    std::int64_t downloadK = 0;
};

// Rows: today, the six history days in file order, the average, the total.
constexpr int kTodayRow = 0;
constexpr int kFirstHistoryRow = 1;
constexpr int kAverageRow = 7;
constexpr int kTotalRow = 8;
constexpr int kWeekRows = 9;
using WeekTable = std::array<WeekRow, kWeekRows>;

// The eleven counters that are summed and averaged, in the table's order.
constexpr std::int64_t WeekRow::*kSummedCounters[] = {
    &WeekRow::minutesActive, &WeekRow::calls,   &WeekRow::newUsers, &WeekRow::publicPosts,
    &WeekRow::privatePosts,  &WeekRow::netMail, &WeekRow::errors,   &WeekRow::uploads,
    &WeekRow::downloads,     &WeekRow::uploadK, &WeekRow::downloadK};

// The whole table, labels included: today, the six days, and their average and total, in
// which today takes no part.
WeekTable BuildWeekTable(const DayStats& today, const History& history);

// The mean of six days, rounded to the nearest whole number, halves away from zero.
std::int64_t AverageOfSix(std::int64_t sum);

struct RowFigures {
    double activePercent = 0;         // share of the day's 1440 minutes, in percent
    std::int64_t minutesPerCall = 0;  // truncated toward zero; 0 without calls
};
using WeekFigures = std::array<RowFigures, kWeekRows>;

// The total row shows the average row's percentage.
WeekFigures ComputeRowFigures(const WeekTable& table);
