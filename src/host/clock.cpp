#include "host/clock.h"

#include <cstdlib>

#include "host/local_time.h"

namespace {

// TZ is read at each call, as the host's own calls read it, so that a test may change it.
Result<ClockReading> LocalTimeAsTzSays(std::int64_t instant) {
    return LocalTimeAt(NativeClockPrimitives(), std::getenv("TZ"), instant);
}

std::optional<std::string> RefusalOfTz() {
    return ZoneRefusal(NativeClockPrimitives(), std::getenv("TZ"));
}

}  // namespace

const ClockCalls& HostClock() {
    static const ClockCalls calls{NativeClockPrimitives().now, LocalTimeAsTzSays, RefusalOfTz};
    return calls;
}
