#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/clock_reading.h"
#include "data/failure.h"
#include "host/clock_primitives.h"

// Local time as the program shows it, over a host's own clock. `timeZone` is TZ's value,
// nullptr where it is unset; an empty one leaves the host's own zone too.

// Why the host cannot show local time as TZ says, naming the value; nothing when it can.
std::optional<std::string> ZoneRefusal(const ClockPrimitives& host, const char* timeZone);

// The instant in local time: by the host where it applies TZ itself or TZ is unset, by the
// POSIX form's rules otherwise. Only an instant within kZoneReach of the years 1 to 9999 is
// given; any other, and a zone refused, is a failure.
Result<ClockReading> LocalTimeAt(const ClockPrimitives& host, const char* timeZone,
                                 std::int64_t instant);
