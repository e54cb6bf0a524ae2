// Local time from Windows' own calls, which reach the year 30827, rather than the C
// runtime's, which stop at 3000 and read TZ with the United States' daylight rules.
#include "host/clock.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/shown_text.h"
#include "host/posix_zone.h"
#include "host/windows/system_zone.h"

namespace {

// Counted in 100 ns from 1601-01-01 UTC.
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;

// TZ as it is now; nothing when it is unset or empty, which leaves Windows' own zone.
const char* TimeZoneText() {
    const char* zone = std::getenv("TZ");
    return zone != nullptr && *zone != '\0' ? zone : nullptr;
}

Result<std::int64_t> Now() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    auto ticks =
        static_cast<std::int64_t>((std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
    return ticks / kTicksPerSecond - kSecondsFrom1601To1970;
}

std::optional<std::string> ZoneRefusal() {
    const char* zone = TimeZoneText();
    if (zone == nullptr || ParsePosixZone(zone)) return std::nullopt;
    // The value is shown as a name is, so that what it holds cannot act on the terminal,
    // and cut short, since a report is one line.
    constexpr std::size_t kShown = 60;
    std::string_view text = zone;
    std::size_t cut = std::min(text.size(), kShown);
    // Not inside a character: back over the bytes that continue one.
    while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    std::string shown =
        ShownText(text.substr(0, cut), TextKind::Host) + (cut < text.size() ? "..." : "");
    return "TZ=" + shown +
           " is no zone this program can apply exactly: give an offset such as UTC0 or "
           "EST5, with daylight rules such as EST5EDT,M3.2.0,M11.1.0, or leave TZ unset "
           "for Windows' own zone";
}

Result<ClockReading> LocalTimeAt(std::int64_t instant) {
    if (instant < kYear1InUtc - kZoneReach || instant >= kYear10000InUtc + kZoneReach)
        return Failure{ErrorNumber::ClockUnreadable,
                       "read the clock: " + std::to_string(instant) +
                           " seconds lies too far outside the years 1 to 9999"};
    const char* text = TimeZoneText();
    if (text == nullptr) return SystemZoneTimeAt(kSystemZoneCalls, instant);
    std::optional<PosixZone> zone = ParsePosixZone(text);
    if (!zone) return Failure{ErrorNumber::ClockUnreadable, "read the clock: " + *ZoneRefusal()};
    return TimeInZone(*zone, instant);
}

}  // namespace

const ClockCalls& HostClock() {
    static const ClockCalls calls{Now, LocalTimeAt, ZoneRefusal};
    return calls;
}

void Pause(unsigned milliseconds) { Sleep(milliseconds); }

unsigned SeedFromTimeOfDay() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    std::uint64_t ticks = (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
    std::uint64_t microseconds = ticks / 10;  // counted in 100 ns
    return static_cast<unsigned>(microseconds % (86400ULL * 1000000));
}
