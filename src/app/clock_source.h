#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "data/clock_reading.h"

// A whole number of seconds since 1970-01-01 UTC, as SOURCE_DATE_EPOCH holds it.
std::optional<std::time_t> ParseEpochSeconds(std::string_view text);

// Where the run's clock reading comes from: SOURCE_DATE_EPOCH when it is set, so that a
// page can be made again byte for byte, otherwise the system clock.
struct ClockSource {
    // false when SOURCE_DATE_EPOCH holds no whole number or no year 1 to 9999, or when the
    // host cannot apply TZ; `refusal` then says which
    bool valid = true;
    std::optional<std::time_t> fixed;
    std::string refusal;
};
ClockSource ClockSourceFromEnvironment();

// One reading, in local time as TZ says.
ClockReading ReadClock(const ClockSource& source);
