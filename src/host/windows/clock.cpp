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

namespace {

// Past this the year 9999 has ended in every zone; no FILETIME arithmetic overflows below it.
constexpr std::int64_t kLastInstant = 253402300799 + 2 * 86400;

// Counted in 100 ns from 1601-01-01 UTC.
constexpr std::uint64_t kTicksPerSecond = 10000000;
constexpr std::uint64_t kSecondsFrom1601To1970 = 11644473600;

// TZ as it is now; nothing when it is unset or empty, which leaves Windows' own zone.
const char* TimeZoneText() {
    const char* zone = std::getenv("TZ");
    return zone != nullptr && *zone != '\0' ? zone : nullptr;
}

std::optional<ClockReading> Reading(std::int64_t year, int month, int day, std::int64_t second) {
    if (year < 1 || year > 9999) return std::nullopt;
    return ClockReading{static_cast<int>(year),
                        month,
                        day,
                        static_cast<int>(second / 3600),
                        static_cast<int>(second / 60 % 60),
                        static_cast<int>(second % 60)};
}

std::optional<ClockReading> InPosixZone(const PosixZone& zone, std::int64_t instant) {
    std::int64_t local = instant + OffsetEastAt(zone, instant);
    std::int64_t days = (local >= 0 ? local : local - 86399) / 86400;
    std::int64_t year = 0;
    int month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    return Reading(year, month, day, local - days * 86400);
}

// With the zone's rules for the instant's year in UTC, as Windows keeps them for each year.
// The rules are asked for by year rather than through SystemTimeToTzSpecificLocalTimeEx,
// which Wine 8 lacks; Windows gives both from the same dynamic zone.
std::optional<ClockReading> InSystemZone(std::int64_t instant) {
    std::uint64_t ticks =
        (static_cast<std::uint64_t>(instant) + kSecondsFrom1601To1970) * kTicksPerSecond;
    FILETIME utcTime{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{}, local{};
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    TIME_ZONE_INFORMATION rules{};
    if (!FileTimeToSystemTime(&utcTime, &utc) ||
        GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID ||
        !GetTimeZoneInformationForYear(utc.wYear, &zone, &rules))
        return std::nullopt;
    // With "Adjust for daylight saving time automatically" off, the clock keeps standard
    // time all year, and so does the page.
    if (zone.DynamicDaylightTimeDisabled) {
        rules.DaylightDate = SYSTEMTIME{};
        rules.StandardDate = SYSTEMTIME{};
        rules.DaylightBias = 0;
    }
    if (!SystemTimeToTzSpecificLocalTime(&rules, &utc, &local)) return std::nullopt;
    return Reading(local.wYear, local.wMonth, local.wDay,
                   local.wHour * 3600 + local.wMinute * 60 + local.wSecond);
}

}  // namespace

std::time_t Now() { return std::time(nullptr); }

std::optional<std::string> TimeZoneRefusal() {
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

std::optional<ClockReading> LocalTimeAt(std::time_t instant) {
    std::int64_t seconds = instant;
    if (seconds < 0 || seconds > kLastInstant) return std::nullopt;
    const char* text = TimeZoneText();
    if (text == nullptr) return InSystemZone(seconds);
    std::optional<PosixZone> zone = ParsePosixZone(text);
    if (!zone) return std::nullopt;
    return InPosixZone(*zone, seconds);
}

void Pause(unsigned milliseconds) { Sleep(milliseconds); }

unsigned SeedFromTimeOfDay() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    std::uint64_t ticks = (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
    std::uint64_t microseconds = ticks / 10;  // counted in 100 ns
    return static_cast<unsigned>(microseconds % (86400ULL * 1000000));
}
