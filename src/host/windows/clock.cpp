#include "host/clock.h"

#include <windows.h>

#include <time.h>

#include <cstdint>

std::time_t Now() { return std::time(nullptr); }

std::optional<ClockReading> LocalTimeAt(std::time_t instant) {
    _tzset();  // TZ as it is now: the C runtime reads it here, and Windows' own zone without it
    std::tm local{};
    if (localtime_s(&local, &instant) != 0) return std::nullopt;
    // The page shows a year of four digits at most, and the year must not overflow.
    long long year = local.tm_year + 1900LL;
    if (year < 1 || year > 9999) return std::nullopt;
    return ClockReading{static_cast<int>(year), local.tm_mon + 1, local.tm_mday,
                        local.tm_hour,          local.tm_min,     local.tm_sec};
}

void Pause(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

unsigned SeedFromTimeOfDay() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    std::uint64_t ticks = (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
    std::uint64_t microseconds = ticks / 10;  // counted in 100 ns
    return static_cast<unsigned>(microseconds % (86400ULL * 1000000));
}
