#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "data/clock_reading.h"

// A TZ value of the POSIX form, which the clock applies itself above a host that applies no
// TZ (local_time.h): Windows' C runtime reads TZ with the United States' daylight rules
// whatever the value says.
//   std offset [dst [offset] [,start[/time],end[/time]]]
// with a date as Jn, n or Mm.w.d. Offsets are in seconds west of UTC, as TZ writes them.
struct DaylightRule {
    enum class Kind { JulianNoLeap, ZeroBased, MonthWeekDay } kind = Kind::MonthWeekDay;
    int day = 0;  // Jn: 1 to 365; n: 0 to 365; Mm.w.d: d, 0 (Sunday) to 6
    int week = 0;
    int month = 0;
    long time = 2 * 3600;  // local time of the change, which may lie outside the day
};

struct PosixZone {
    long standardOffset = 0;
    bool daylight = false;
    long daylightOffset = 0;
    DaylightRule start;
    DaylightRule end;
};

// The zone TZ gives, or nothing when it is not one the host can apply exactly: a name of
// the time zone database, a value starting with ':', a daylight name without its rules, or
// anything the form above does not cover. "UTC", "UCT" and "GMT" alone are UTC.
std::optional<PosixZone> ParsePosixZone(std::string_view text);

// Seconds east of UTC in `zone` at the instant, seconds since 1970-01-01 UTC. The rules
// are those of the instant's year in UTC, as the GNU C library applies them.
long OffsetEastAt(const PosixZone& zone, std::int64_t instant);

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar, and back.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);

// The local time at `instant` (seconds since 1970-01-01 UTC) in the zone.
ClockReading TimeInZone(const PosixZone& zone, std::int64_t instant);
