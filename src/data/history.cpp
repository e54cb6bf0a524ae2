#include "data/history.h"

#include <algorithm>

#include "data/cut_short.h"

Result<History> DecodeHistory(const std::string& name, std::string_view bytes, std::uint64_t size) {
    std::uint64_t held = std::min<std::uint64_t>(size, bytes.size());
    if (held < kHistoryBytesNeeded) return CutShort(name, held, kDayStatsSize);
    History history;
    for (int day = 0; day < kHistoryDays; ++day)
        history[day] = DecodeDayStats(bytes.substr(day * kDayStatsSize, kDayStatsSize));
    return history;
}
