/*
 * Chooses between a fixed instant from SOURCE_DATE_EPOCH and the system clock, and turns it into
 * local calendar fields. A seed from the time of day is made separately and ignores the fixed
 * instant.
 */
#include "app/clock.h"

#include <charconv>
#include <cstdlib>

std::optional<std::time_t> ParseEpochSeconds(std::string_view text) {
    long long seconds = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // from_chars takes a minus sign and stops quietly at the first non-digit, so "-5" and "12x"
    // are refused here.
    bool whole =
        !text.empty() && text[0] != '-' && error == std::errc() && end == text.data() + text.size();
    if (!whole) return std::nullopt;
    std::tm local;
    std::time_t instant = static_cast<std::time_t>(seconds);
    if (localtime_r(&instant, &local) == nullptr) return std::nullopt;
    return instant;
}

ClockSource ClockSourceFromEnvironment() {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch == nullptr || *epoch == '\0') return {};
    std::optional<std::time_t> fixed = ParseEpochSeconds(epoch);
    return {fixed.has_value(), fixed};
}

ClockReading ReadClock(const ClockSource& source) {
    std::time_t now = source.fixed ? *source.fixed : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0: 93 and 2 become 1993 and 3.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

unsigned SeedFromTimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Microseconds since midnight UTC; a 32-bit unsigned keeps the low bits, so values repeat
    // after about 72 minutes.
    return static_cast<unsigned>(now.tv_sec % 86400 * 1000000 + now.tv_nsec / 1000);
}
