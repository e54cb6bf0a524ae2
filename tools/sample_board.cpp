#include "sample_board.h"

DayStats DayStatsFrom(const DayFigures& day) {
    DayStats stats;
    stats.date = day.date;
    stats.dateLength = static_cast<std::uint8_t>(stats.date.size());
    stats.date.resize(kDateCapacity, '\0');
    stats.minutesActive = day.minutesActive;
    stats.calls = day.calls;
    stats.newUsers = day.newUsers;
    stats.publicPosts = day.publicPosts;
    stats.privatePosts = day.privatePosts;
    stats.netMail = day.netMail;
    stats.errors = day.errors;
    stats.uploads = day.uploads;
    stats.downloads = day.downloads;
    stats.uploadK = day.uploadK;
    stats.downloadK = day.downloadK;
    return stats;
}

namespace {

// date, minutes, calls, new users, public, private, net mail, errors, uploads, downloads,
// upload k, download k
constexpr DayFigures kToday = {"03/14/93", 310, 14, 2, 9, 3, 5, 1, 4, 12, 880, 2450};
constexpr DayFigures kHistory[] = {
    {"03/13/93", 250, 11, 0, 7, 2, 3, 0, 3, 10, 640, 1980},
    {"03/12/93", 190, 9, 1, 4, 1, 2, 0, 1, 8, 210, 1720},
    {"03/11/93", 275, 12, 0, 6, 4, 6, 2, 2, 9, 455, 2210},
    {"03/10/93", 160, 8, 1, 3, 0, 1, 0, 0, 6, 0, 1105},
    {"03/09/93", 230, 10, 0, 5, 2, 4, 1, 2, 11, 390, 2045},
    {"03/08/93", 205, 9, 0, 4, 1, 2, 0, 1, 7, 150, 1360},
};
// Today's callers at 300, 1200, 2400, (unlabelled) and 9600 bps.
constexpr std::int16_t kTodayBySpeed[] = {3, 5, 12, 1, 7};

constexpr LastCaller kLastCallers[] = {
    {1201, "Alpha User"}, {1202, "Bravo User"}, {1203, "Charlie User"},
    {1204, "Delta User"}, {1205, "Echo User"},
};

}  // namespace

BoardFiles SampleBoardFiles() {
    StatusRecord status{"DATA/", "Night Owl Exchange", DayStatsFrom(kToday)};
    for (int speed = 0; speed < 5; ++speed) status.today.callsBySpeed[speed] = kTodayBySpeed[speed];
    BoardFiles files{EncodeStatusRecord(status), {}, {}};
    for (const LastCaller& caller : kLastCallers) files.laston += EncodeLastCaller(caller);
    for (const DayFigures& day : kHistory) files.zlog += EncodeDayStats(DayStatsFrom(day));
    return files;
}
