#include "host/clock.h"

#include <time.h>

std::time_t Now() { return std::time(nullptr); }

std::optional<ClockReading> LocalTimeAt(std::time_t instant) {
    std::tm local{};
    if (localtime_r(&instant, &local) == nullptr) return std::nullopt;
    return ClockReading{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour,        local.tm_min,     local.tm_sec};
}

unsigned SeedFromTimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<unsigned>(now.tv_sec % 86400 * 1000000 + now.tv_nsec / 1000);
}
