#include "reference_clock.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

// The C library's local time in `zone`, with TZ as it was put back afterwards. It applies a
// POSIX TZ's daylight rules only from 1970 on; as the rules and the Gregorian calendar are
// the same every 400 years, an earlier instant is read as many 400 years later.
tm LocalTime(const std::string& zone, std::int64_t instant) {
    constexpr std::int64_t kFourHundredYears = 146097LL * 86400;
    std::int64_t cycles = instant < 0 ? (kFourHundredYears - 1 - instant) / kFourHundredYears : 0;
    instant += cycles * kFourHundredYears;
    const char* before = std::getenv("TZ");
    std::string saved = before != nullptr ? before : "";
    setenv("TZ", zone.c_str(), 1);
    tzset();
    time_t seconds = static_cast<time_t>(instant);
    tm local{};
    bool read = localtime_r(&seconds, &local) != nullptr;
    if (before != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    if (!read) throw std::runtime_error("the C library has no local time for " + zone);
    local.tm_year -= static_cast<int>(400 * cycles);
    return local;
}

}  // namespace

ReferenceTime ReferenceTimeAt(const std::string& zone, std::int64_t instant) {
    tm local = LocalTime(zone, instant);
    int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char time[64], date[64];
    std::snprintf(time, sizeof time, "Time: %2d:%02d:%02d %s", hour, local.tm_min, local.tm_sec,
                  local.tm_hour < 12 ? "am" : "pm");
    std::snprintf(date, sizeof date, "Date: %d/%02d/%lld", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900LL);
    return {local.tm_year + 1900LL, time, date};
}

std::int64_t ReferenceYearBegins(const std::string& zone, int year) {
    // Days from 1970 to the year's first day in UTC, by the Gregorian rule; no zone is two
    // days from UTC.
    long long y = year - 1970LL;
    long long before = year - 1LL;
    long long leaps =
        before / 4 - before / 100 + before / 400 - (1969 / 4 - 1969 / 100 + 1969 / 400);
    std::int64_t inUtc = (y * 365 + leaps) * 86400;
    std::int64_t low = inUtc - 2 * 86400, high = inUtc + 2 * 86400;
    while (high - low > 1) {
        std::int64_t middle = low + (high - low) / 2;
        (LocalTime(zone, middle).tm_year + 1900LL >= year ? high : low) = middle;
    }
    return high;
}
