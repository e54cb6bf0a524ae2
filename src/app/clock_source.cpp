/*
 * Settles where the run's time comes from, then reads it through the host's local-time conversion.
 * The time zone is checked first, then SOURCE_DATE_EPOCH, and either can yield an invalid source
 * with a refusal to show. ReadClock does not look at `valid`, so callers must check it before
 * reading.
 */
#include "app/clock_source.h"

#include <charconv>
#include <cstdlib>

#include "host/clock.h"

std::optional<std::time_t> ParseEpochSeconds(std::string_view text) {
    long long seconds = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    bool whole =
        !text.empty() && text[0] != '-' && error == std::errc() && end == text.data() + text.size();
    if (!whole) return std::nullopt;
    std::time_t instant = static_cast<std::time_t>(seconds);
    if (!LocalTimeAt(instant)) return std::nullopt;
    return instant;
}

ClockSource ClockSourceFromEnvironment() {
    // A zone the host would show wrongly is refused before the instant is looked at.
    if (std::optional<std::string> refusal = TimeZoneRefusal())
        return {false, std::nullopt, "vantle: " + *refusal};
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    // Unset and empty both give the default source: valid, with no fixed instant, so ReadClock
    // asks the system clock.
    if (epoch == nullptr || *epoch == '\0') return {};
    std::optional<std::time_t> fixed = ParseEpochSeconds(epoch);
    if (!fixed)
        return {false, std::nullopt,
                "vantle: SOURCE_DATE_EPOCH must be a whole number of seconds since "
                "1970-01-01 UTC, in the local years 1 to 9999"};
    return {true, fixed, {}};
}

ClockReading ReadClock(const ClockSource& source) {
    // An instant the host cannot convert gives a default ClockReading instead of a failure.
    return LocalTimeAt(source.fixed ? *source.fixed : Now()).value_or(ClockReading{});
}
