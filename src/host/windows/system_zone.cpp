#include "host/windows/system_zone.h"

#include <string>

#include "host/clock.h"
#include "host/windows/errors.h"
#include "host/windows/wide_text.h"

namespace {

// Counted in 100 ns from 1601-01-01 UTC.
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
// From here on no zone's local time is still in 1600, before Windows' time begins.
constexpr std::int64_t kWindowsTimeBegins = -kSecondsFrom1601To1970 + kZoneReach;
constexpr USHORT kEarliestYear = 1601;

Failure ClockFailure(const std::string& why) {
    return {ErrorNumber::ClockUnreadable, "read the clock: " + why};
}

// The zone as Windows names it: its key, or its standard time's name.
std::string ZoneName(const DYNAMIC_TIME_ZONE_INFORMATION& zone) {
    std::wstring name = zone.TimeZoneKeyName[0] != L'\0' ? zone.TimeZoneKeyName : zone.StandardName;
    return name.empty() ? "the system's time zone, which Windows does not name"
                        : "the time zone \"" + Narrow(name) + "\"";
}

// The system zone's rules for `year`, as the clock keeps them: without daylight time where
// "Adjust for daylight saving time automatically" is off.
Result<TIME_ZONE_INFORMATION> RulesFor(const SystemZoneCalls& calls, USHORT year) {
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    TIME_ZONE_INFORMATION rules{};
    bool dynamic = calls.dynamicZone(&zone) != TIME_ZONE_ID_INVALID;
    // A zone Windows keeps no years for (Wine's, for a zone it has no key for) still has
    // the rules of now.
    if (!(dynamic && calls.rulesForYear(year, &zone, &rules)) &&
        calls.currentRules(&rules) == TIME_ZONE_ID_INVALID)
        return ClockFailure("Windows gives no rules for " + ZoneName(zone) + ": " +
                            SystemMessage(GetLastError()));
    if (dynamic && zone.DynamicDaylightTimeDisabled) {
        rules.DaylightDate = SYSTEMTIME{};
        rules.StandardDate = SYSTEMTIME{};
        rules.DaylightBias = 0;
    }
    return rules;
}

Failure NoConversion(std::int64_t instant) {
    return ClockFailure("Windows cannot give the local time at " + std::to_string(instant) +
                        " seconds: " + SystemMessage(GetLastError()));
}

Result<ClockReading> ByWindows(const SystemZoneCalls& calls, std::int64_t instant) {
    auto ticks = static_cast<std::uint64_t>((instant + kSecondsFrom1601To1970) * kTicksPerSecond);
    FILETIME utcTime{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{}, local{};
    if (!FileTimeToSystemTime(&utcTime, &utc)) return NoConversion(instant);
    // The rules are asked for by year rather than through SystemTimeToTzSpecificLocalTimeEx,
    // which Wine 8 lacks; Windows gives both from the same dynamic zone.
    Result<TIME_ZONE_INFORMATION> rules = RulesFor(calls, utc.wYear);
    if (!rules.ok()) return rules.failure();
    if (!calls.toLocalTime(&rules.value(), &utc, &local)) return NoConversion(instant);
    return ClockReading{local.wYear, local.wMonth,  local.wDay,
                        local.wHour, local.wMinute, local.wSecond};
}

DaylightRule RuleOf(const SYSTEMTIME& date) {
    static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    DaylightRule rule;
    if (date.wYear == 0) {
        rule.kind = DaylightRule::Kind::MonthWeekDay;
        rule.month = date.wMonth;
        rule.week = date.wDay;  // 5 is the last, as in the POSIX form
        rule.day = date.wDayOfWeek;
    } else {
        rule.kind = DaylightRule::Kind::JulianNoLeap;
        rule.day = kDaysBefore[(date.wMonth + 11) % 12] + date.wDay;
    }
    // A change at 23:59:59.999 comes before the next whole second, and no sooner.
    rule.time =
        date.wHour * 3600L + date.wMinute * 60L + date.wSecond + (date.wMilliseconds > 0 ? 1 : 0);
    return rule;
}

}  // namespace

const SystemZoneCalls kSystemZoneCalls{GetDynamicTimeZoneInformation, GetTimeZoneInformationForYear,
                                       GetTimeZoneInformation, SystemTimeToTzSpecificLocalTime};

PosixZone PosixZoneOf(const TIME_ZONE_INFORMATION& rules) {
    PosixZone zone;
    zone.standardOffset = (rules.Bias + rules.StandardBias) * 60L;
    zone.daylight = rules.DaylightDate.wMonth != 0 && rules.StandardDate.wMonth != 0;
    zone.daylightOffset = (rules.Bias + rules.DaylightBias) * 60L;
    zone.start = RuleOf(rules.DaylightDate);
    zone.end = RuleOf(rules.StandardDate);
    return zone;
}

Result<ClockReading> SystemZoneTimeAt(const SystemZoneCalls& calls, std::int64_t instant) {
    if (instant >= kWindowsTimeBegins) return ByWindows(calls, instant);
    Result<TIME_ZONE_INFORMATION> earliest = RulesFor(calls, kEarliestYear);
    if (!earliest.ok()) return earliest.failure();
    return TimeInZone(PosixZoneOf(earliest.value()), instant);
}
