#pragma once

#include <string>

// The bytes of a board's three files.
struct BoardFiles {
    std::string status;  // "Status.Dat"
    std::string laston;  // "Laston.Dat"
    std::string zlog;    // "Zlog.Dat"
};

#include <cstdint>

#include "data/record_layout.h"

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
BoardFiles SampleBoardFiles();
