// Local time from Windows' own calls, which reach the year 30827, rather than the C
// runtime's, which stop at 3000 and read TZ with the United States' daylight rules.
#include "host/clock.h"

#include <windows.h>

#include <cstdint>

#include "host/clock_primitives.h"
#include "host/windows/system_zone.h"

namespace {

// Counted in 100 ns from 1601-01-01 UTC.
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;

Result<std::int64_t> Now() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    auto ticks =
        static_cast<std::int64_t>((std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
    return ticks / kTicksPerSecond - kSecondsFrom1601To1970;
}

Result<ClockReading> LocalTimeAt(std::int64_t instant) {
    return SystemZoneTimeAt(kSystemZoneCalls, instant);
}

}  // namespace

const ClockPrimitives& NativeClockPrimitives() {
    // Windows applies no TZ itself, and the C runtime's reading of it is the one to avoid.
    static const ClockPrimitives clock{Now, LocalTimeAt, false, "Windows' own zone"};
    return clock;
}

void Pause(unsigned milliseconds) { Sleep(milliseconds); }

unsigned SeedFromTimeOfDay() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    std::uint64_t ticks = (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
    std::uint64_t microseconds = ticks / 10;  // counted in 100 ns
    return static_cast<unsigned>(microseconds % (86400ULL * 1000000));
}
