#include "host/clock.h"

#include <time.h>

#include <cerrno>

std::time_t Now() { return std::time(nullptr); }

std::optional<ClockReading> LocalTimeAt(std::time_t instant) {
    std::tm local{};
    if (localtime_r(&instant, &local) == nullptr) return std::nullopt;
    // The page shows a year of four digits at most, and the year must not overflow.
    long long year = local.tm_year + 1900LL;
    if (year < 1 || year > 9999) return std::nullopt;
    return ClockReading{static_cast<int>(year), local.tm_mon + 1, local.tm_mday,
                        local.tm_hour,          local.tm_min,     local.tm_sec};
}

// The C library applies every TZ the system's zone files or the POSIX form give.
std::optional<std::string> TimeZoneRefusal() { return std::nullopt; }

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
