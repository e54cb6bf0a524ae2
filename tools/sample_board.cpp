/*
 * Turns the constant sample tables into records, then into the encoded bytes of three files, all
 * in memory; writing them out is left to the caller.
 */
#include "sample_board.h"

DayStats DayStatsFrom(const DayFigures& day) {
    DayStats stats;
    stats.date = day.date;
    // Taken before the resize, which would make every date count as kDateCapacity long.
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

History SampleHistory() {
    History history;
    // Index 0 is the newest day, 03/13/93, and the zlog bytes keep that order.
    for (int day = 0; day < kHistoryDays; ++day) history[day] = DayStatsFrom(kSampleHistory[day]);
    return history;
}

BoardFiles SampleBoardFiles() {
    StatusRecord status{"DATA/", "Night Owl Exchange", DayStatsFrom(kSampleToday)};
    // DayFigures has no counts by speed, so today's must be added before the record is encoded.
    for (int speed = 0; speed < 5; ++speed)
        status.today.callsBySpeed[speed] = kSampleTodayBySpeed[speed];
    BoardFiles files{EncodeStatusRecord(status), {}, {}};
    for (const CallerFigures& caller : kSampleCallers)
        files.laston += EncodeLastCaller({caller.number, caller.userName});
    for (const DayStats& day : SampleHistory()) files.zlog += EncodeDayStats(day);
    return files;
}
