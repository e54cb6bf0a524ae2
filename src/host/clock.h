#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/clock_reading.h"
#include "data/failure.h"

// The first second of the years 1 and 10000 in UTC, in seconds since 1970-01-01 UTC.
constexpr std::int64_t kYear1InUtc = -62135596800;
constexpr std::int64_t kYear10000InUtc = 253402300800;
// How far from those a local year can begin: no zone is two days from UTC.
constexpr std::int64_t kZoneReach = 2 * 86400;

// The host's clock as a table of calls, so that a test can fail any of them and the run
// uses the host's own. A failure names its cause, in the host's words, and ends the run
// with ErrorNumber::ClockUnreadable.
struct ClockCalls {
    // The system clock, in seconds since 1970-01-01 UTC.
    Result<std::int64_t> (*now)();
    // The instant in local time, as TZ says, or as the system's own zone where TZ is unset
    // and the host has one. Every instant within kZoneReach of the years 1 to 9999 is given,
    // so the years 0 and 10000 can be read too.
    Result<ClockReading> (*localTimeAt)(std::int64_t instant);
    // Why the host cannot show local time as TZ says, naming the value; nothing when it can.
    std::optional<std::string> (*zoneRefusal)();
};
const ClockCalls& HostClock();

// Waits a little while.
void Pause(unsigned milliseconds);

// A seed for the banner's colours from the time of day.
unsigned SeedFromTimeOfDay();
