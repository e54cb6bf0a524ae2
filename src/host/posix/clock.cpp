#include "host/clock.h"
#include "host/clock_primitives.h"

#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

static_assert(sizeof(time_t) >= 8, "the years 1 to 9999 need a 64-bit time_t");

Failure ClockFailure(const std::string& what, int error) {
    return {ErrorNumber::ClockUnreadable, "read the clock: " + what + std::strerror(error)};
}

Result<std::int64_t> Now() {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return ClockFailure("", errno);
    return std::int64_t{now.tv_sec};
}

// The Gregorian calendar, weekdays and all, repeats every 400 years.
constexpr std::int64_t kFourHundredYears = 146097LL * 86400;

// Whether TZ gives daylight rules of the POSIX form rather than naming a zone file.
bool RulesFromTimeZone() {
    const char* zone = std::getenv("TZ");
    return zone != nullptr && *zone != ':' && std::strchr(zone, ',') != nullptr;
}

// The C library applies every TZ the system's zone files or the POSIX form give, for any
// year its int holds; but a POSIX TZ's daylight rules only from 1970 on, taking every year
// before for the start of 1970. Those rules are the same every year, so an earlier instant
// is read as many 400 years later as bring it past 1970, and its year given back.
Result<ClockReading> LocalTimeAt(std::int64_t instant) {
    std::int64_t cycles = instant < 0 && RulesFromTimeZone()
                              ? (kFourHundredYears - 1 - instant) / kFourHundredYears
                              : 0;
    time_t seconds = static_cast<time_t>(instant + cycles * kFourHundredYears);
    tm local{};
    errno = 0;
    if (localtime_r(&seconds, &local) == nullptr)
        return ClockFailure("local time at " + std::to_string(instant) + " seconds: ",
                            errno != 0 ? errno : EOVERFLOW);
    return ClockReading{static_cast<int>(local.tm_year + 1900 - 400 * cycles),
                        local.tm_mon + 1,
                        local.tm_mday,
                        local.tm_hour,
                        local.tm_min,
                        local.tm_sec};
}

}  // namespace

const ClockPrimitives& NativeClockPrimitives() {
    // The C library applies TZ itself, naming a zone file or of the POSIX form.
    static const ClockPrimitives clock{Now, LocalTimeAt, true, "the system's own zone"};
    return clock;
}

void Pause(unsigned milliseconds) {
    timespec wait{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

unsigned SeedFromTimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<unsigned>(now.tv_sec % 86400 * 1000000 + now.tv_nsec / 1000);
}
