#pragma once

#include <cstdint>

#include "data/clock_reading.h"
#include "data/failure.h"

// What a host's own clock gives, with none of the program's rules: the clock the run uses
// (HostClock, clock.h) is built on it once, above the hosts. A failure names its cause in
// the host's words.
struct ClockPrimitives {
    // The system clock, in seconds since 1970-01-01 UTC.
    Result<std::int64_t> (*now)();
    // The instant in local time by the host's own means: as TZ says where the host applies
    // TZ itself, otherwise in the system's own zone. Asked only within kZoneReach of the
    // years 1 to 9999.
    Result<ClockReading> (*localTimeAt)(std::int64_t instant);
    // Whether the host applies any TZ itself. Where it does not, a TZ of the POSIX form is
    // applied above it and any other is refused.
    bool appliesTimeZone;
    // The zone the host keeps where TZ is unset, as a refusal offers it ("Windows' own zone").
    const char* ownZone;
};
const ClockPrimitives& NativeClockPrimitives();
