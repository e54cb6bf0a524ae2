#pragma once

#include <windows.h>

#include <cstdint>

#include "data/clock_reading.h"
#include "data/failure.h"
#include "host/posix_zone.h"

// Windows' calls for the system's time zone, as a table so that a test can fail any of
// them; the clock uses Windows' own, kSystemZoneCalls.
struct SystemZoneCalls {
    decltype(&GetDynamicTimeZoneInformation) dynamicZone;
    decltype(&GetTimeZoneInformationForYear) rulesForYear;
    decltype(&GetTimeZoneInformation) currentRules;
    decltype(&SystemTimeToTzSpecificLocalTime) toLocalTime;
};
extern const SystemZoneCalls kSystemZoneCalls;

// An instant, in seconds since 1970-01-01 UTC, in the system's zone: by the zone's rules
// for the instant's year in UTC, or where Windows keeps no years for the zone, by the rules
// it gives for now. From 1601, where Windows' time begins, Windows converts it; before, the
// zone's earliest rules are applied here. A failure names the zone when Windows gives no
// rules for it at all.
Result<ClockReading> SystemZoneTimeAt(const SystemZoneCalls& calls, std::int64_t instant);

// Windows' rules as the POSIX form would write them: a date of the month's nth weekday is
// Mm.w.d, and one with a year, which Windows keeps for a single year, is the same day of
// the year every year.
PosixZone PosixZoneOf(const TIME_ZONE_INFORMATION& rules);
