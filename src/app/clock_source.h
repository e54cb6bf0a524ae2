#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/clock_reading.h"
#include "data/failure.h"
#include "host/clock.h"

// A whole number of seconds since 1970-01-01 UTC, as SOURCE_DATE_EPOCH holds it: digits,
// after a minus sign for an instant before 1970.
std::optional<std::int64_t> ParseEpochSeconds(std::string_view text);

// Where the run's clock reading comes from: SOURCE_DATE_EPOCH when it is set, so that a
// page can be made again byte for byte, otherwise the system clock; either read in local
// time through the clock's calls.
struct ClockSource {
    // false when the host cannot apply TZ, or SOURCE_DATE_EPOCH holds no whole number or
    // no instant of the local years 1 to 9999; `refusal` then says which
    bool valid = true;
    std::optional<std::int64_t> fixed;
    std::string refusal;
    const ClockCalls* calls = &HostClock();
};

// The source that SOURCE_DATE_EPOCH's value gives (nullptr or empty when it is unset),
// with TZ as `calls` see it.
ClockSource ClockSourceFrom(const char* epoch, const ClockCalls& calls);
ClockSource ClockSourceFromEnvironment();

// One reading in local time, or why there is none to be had: the host's clock or zone
// failed, or the system clock is outside the years 1 to 9999.
Result<ClockReading> ReadClock(const ClockSource& source);
