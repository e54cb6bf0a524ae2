#pragma once

#include <cstdint>
#include <string>

#include "data/history.h"
#include "data/record_layout.h"

// The bytes of a board's three files.
struct BoardFiles {
    std::string status;  // "Status.Dat"
    std::string laston;  // "Laston.Dat"
    std::string zlog;    // "Zlog.Dat"
};

// A day's figures as they read in a table: date, minutes, calls, new users, public,
// private and net mail posts, errors, uploads, downloads, upload k, download k.
struct DayFigures {
    const char* date;
    std::int16_t minutesActive, calls, newUsers, publicPosts, privatePosts, netMail, errors,
        uploads, downloads;
    std::int32_t uploadK, downloadK;
};

// The record of such a day; its date is padded with zeros to all eight positions, and
// its length byte says how long the date really is.
DayStats DayStatsFrom(const DayFigures& day);

// The sample board in examples/board: a week of a small board's activity, with its data
// directory at "DATA/".
inline constexpr DayFigures kSampleToday = {"03/14/93", 310, 14, 2, 9, 3, 5, 1, 4, 12, 880, 2450};
inline constexpr DayFigures kSampleHistory[] = {
    {"03/13/93", 250, 11, 0, 7, 2, 3, 0, 3, 10, 640, 1980},
    {"03/12/93", 190, 9, 1, 4, 1, 2, 0, 1, 8, 210, 1720},
    {"03/11/93", 275, 12, 0, 6, 4, 6, 2, 2, 9, 455, 2210},
    {"03/10/93", 160, 8, 1, 3, 0, 1, 0, 0, 6, 0, 1105},
    {"03/09/93", 230, 10, 0, 5, 2, 4, 1, 2, 11, 390, 2045},
    {"03/08/93", 205, 9, 0, 4, 1, 2, 0, 1, 7, 150, 1360},
};
// Today's callers at 300, 1200, 2400, (unlabelled) and 9600 bps.
inline constexpr std::int16_t kSampleTodayBySpeed[] = {3, 5, 12, 1, 7};
struct CallerFigures {
    std::int32_t number;
    const char* userName;
};
inline constexpr CallerFigures kSampleCallers[] = {
    {1201, "Alpha User"}, {1202, "Bravo User"}, {1203, "Charlie User"},
    {1204, "Delta User"}, {1205, "Echo User"},
};

// The six history days as records.
History SampleHistory();
BoardFiles SampleBoardFiles();
