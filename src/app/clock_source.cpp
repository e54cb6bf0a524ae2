#include "app/clock_source.h"

#include <charconv>
#include <cstdlib>

namespace {

bool InPageYears(const ClockReading& reading) { return reading.year >= 1 && reading.year <= 9999; }

// The first instant whose local year is at least `year`, whose first second in UTC is
// `inUtc`: found between the two instants kZoneReach either side, where the local year is
// before it and has begun.
Result<std::int64_t> FirstInstantOfYear(const ClockCalls& calls, int year, std::int64_t inUtc) {
    std::int64_t before = inUtc - kZoneReach, begun = inUtc + kZoneReach;
    while (begun - before > 1) {
        std::int64_t middle = before + (begun - before) / 2;
        Result<ClockReading> reading = calls.localTimeAt(middle);
        if (!reading.ok()) return reading.failure();
        (reading.value().year >= year ? begun : before) = middle;
    }
    return begun;
}

std::string EpochRefusal(const ClockCalls& calls) {
    std::string refusal =
        "vantle: SOURCE_DATE_EPOCH must be a whole number of seconds since 1970-01-01 UTC, "
        "in the local years 1 to 9999";
    Result<std::int64_t> first = FirstInstantOfYear(calls, 1, kYear1InUtc);
    Result<std::int64_t> after = FirstInstantOfYear(calls, 10000, kYear10000InUtc);
    if (!first.ok())
        return refusal + " (which cannot be told in seconds: " + first.failure().location + ")";
    if (!after.ok())
        return refusal + " (which cannot be told in seconds: " + after.failure().location + ")";
    return refusal + ": " + std::to_string(first.value()) + " to " +
           std::to_string(after.value() - 1) + " in this time zone";
}

}  // namespace

std::optional<std::int64_t> ParseEpochSeconds(std::string_view text) {
    long long seconds = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return std::int64_t{seconds};
}

ClockSource ClockSourceFrom(const char* epoch, const ClockCalls& calls) {
    // A zone the host would show wrongly is refused before the instant is looked at.
    if (std::optional<std::string> refusal = calls.zoneRefusal())
        return {false, std::nullopt, "vantle: " + *refusal, &calls};
    if (epoch == nullptr || *epoch == '\0') return {true, std::nullopt, {}, &calls};
    std::optional<std::int64_t> fixed = ParseEpochSeconds(epoch);
    bool near =
        fixed && *fixed >= kYear1InUtc - kZoneReach && *fixed < kYear10000InUtc + kZoneReach;
    if (!near) return {false, std::nullopt, EpochRefusal(calls), &calls};
    // A zone whose rules cannot be had is no fault of the instant: the reading says so.
    Result<ClockReading> reading = calls.localTimeAt(*fixed);
    if (reading.ok() && !InPageYears(reading.value()))
        return {false, std::nullopt, EpochRefusal(calls), &calls};
    return {true, fixed, {}, &calls};
}

ClockSource ClockSourceFromEnvironment() {
    return ClockSourceFrom(std::getenv("SOURCE_DATE_EPOCH"), HostClock());
}

Result<ClockReading> ReadClock(const ClockSource& source) {
    std::int64_t instant = 0;
    if (source.fixed) {
        instant = *source.fixed;
    } else {
        Result<std::int64_t> now = source.calls->now();
        if (!now.ok()) return now.failure();
        instant = now.value();
    }
    // The host answers near the years 1 to 9999 only, and the page shows no others.
    if (instant < kYear1InUtc - kZoneReach || instant >= kYear10000InUtc + kZoneReach)
        return Failure{ErrorNumber::ClockUnreadable,
                       "read the clock: it says " + std::to_string(instant) +
                           " seconds since 1970, outside the years 1 to 9999"};
    Result<ClockReading> reading = source.calls->localTimeAt(instant);
    if (reading.ok() && !InPageYears(reading.value()))
        return Failure{ErrorNumber::ClockUnreadable, "read the clock: the local year is " +
                                                         std::to_string(reading.value().year) +
                                                         ", outside 1 to 9999"};
    return reading;
}
