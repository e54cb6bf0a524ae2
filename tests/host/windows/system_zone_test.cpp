#include "host/windows/system_zone.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "host/clock.h"
#include "host/windows/errors.h"

namespace {

// Windows' zone calls with the system's zone as a case says. The dynamic zone comes back
// with the case's key, which may be none, as Wine gives for a zone it has no key for; the
// rules are Windows' own for a key, asked of Windows, and each call fails where the case
// says.
struct ZonePlan {
    std::wstring key;           // the system zone's key
    std::wstring standardName;  // its standard time's name
    DWORD dynamicError = 0;     // GetDynamicTimeZoneInformation fails so
    bool daylightOff = false;   // "Adjust for daylight saving time automatically" is off
    DWORD yearError = 0;        // GetTimeZoneInformationForYear fails so
    std::wstring currentKey;    // whose rules GetTimeZoneInformation gives; empty: it fails
    DWORD currentError = ERROR_FILE_NOT_FOUND;
    DWORD conversionError = 0;  // SystemTimeToTzSpecificLocalTime fails so
    std::vector<USHORT> years;  // the years rules were asked for
};
ZonePlan plan;

DWORD WINAPI DynamicZone(DYNAMIC_TIME_ZONE_INFORMATION* zone) {
    *zone = DYNAMIC_TIME_ZONE_INFORMATION{};
    if (plan.dynamicError != 0) {
        SetLastError(plan.dynamicError);
        return TIME_ZONE_ID_INVALID;
    }
    std::wcsncpy(zone->TimeZoneKeyName, plan.key.c_str(), 127);
    std::wcsncpy(zone->StandardName, plan.standardName.c_str(), 31);
    zone->DynamicDaylightTimeDisabled = plan.daylightOff;
    return TIME_ZONE_ID_UNKNOWN;
}

BOOL WINAPI RulesForYear(USHORT year, PDYNAMIC_TIME_ZONE_INFORMATION zone,
                         LPTIME_ZONE_INFORMATION rules) {
    plan.years.push_back(year);
    if (plan.yearError != 0) {
        SetLastError(plan.yearError);
        return FALSE;
    }
    return kSystemZoneCalls.rulesForYear(year, zone, rules);
}

DWORD WINAPI CurrentRules(LPTIME_ZONE_INFORMATION rules) {
    if (plan.currentKey.empty()) {
        SetLastError(plan.currentError);
        return TIME_ZONE_ID_INVALID;
    }
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    std::wcsncpy(zone.TimeZoneKeyName, plan.currentKey.c_str(), 127);
    return kSystemZoneCalls.rulesForYear(2024, &zone, rules) ? TIME_ZONE_ID_UNKNOWN
                                                             : TIME_ZONE_ID_INVALID;
}

BOOL WINAPI ToLocalTime(const TIME_ZONE_INFORMATION* rules, const SYSTEMTIME* utc,
                        LPSYSTEMTIME local) {
    if (plan.conversionError != 0) {
        SetLastError(plan.conversionError);
        return FALSE;
    }
    return kSystemZoneCalls.toLocalTime(rules, utc, local);
}

const SystemZoneCalls kPlannedZone{DynamicZone, RulesForYear, CurrentRules, ToLocalTime};

std::string Shown(const ClockReading& r) {
    char text[64];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", r.year, r.month, r.day, r.hour,
                  r.minute, r.second);
    return text;
}

// Seconds since 1970 of 12:00 UTC on 1 July 2024 and 1 January 2024, and of the first
// second of the year 1 and 12:00 UTC on 1 July of it.
constexpr std::int64_t kJuly2024 = 1719835200;
constexpr std::int64_t kJanuary2024 = 1704110400;
constexpr std::int64_t kYear1 = kYear1InUtc;
constexpr std::int64_t kJulyYear1 = kYear1InUtc + 181 * 86400 + 43200;

struct ZoneCase {
    const char* what;
    ZonePlan plan;
    std::int64_t instant;
    std::string reading;  // empty when the reading fails
    std::string failure;
    std::vector<USHORT> years;
};

ZonePlan Zone(const wchar_t* key) {
    ZonePlan zone;
    zone.key = key;
    return zone;
}

ZonePlan WithDaylightOff(ZonePlan zone) {
    zone.daylightOff = true;
    return zone;
}

// Wine's own for Australia/Lord_Howe: no key, no years, and the rules of now.
ZonePlan KnownByNoKey(const wchar_t* currentKey) {
    ZonePlan zone;
    zone.yearError = ERROR_FILE_NOT_FOUND;
    zone.currentKey = currentKey;
    return zone;
}

ZonePlan NoDynamicZone(const wchar_t* currentKey) {
    ZonePlan zone;
    zone.dynamicError = ERROR_INVALID_PARAMETER;
    zone.currentKey = currentKey;
    return zone;
}

ZonePlan NoRules(const wchar_t* key, const wchar_t* standardName) {
    ZonePlan zone;
    zone.key = key;
    zone.standardName = standardName;
    zone.yearError = ERROR_FILE_NOT_FOUND;
    return zone;
}

ZonePlan NoConversion(const wchar_t* key) {
    ZonePlan zone;
    zone.key = key;
    zone.conversionError = ERROR_INVALID_PARAMETER;
    return zone;
}

const std::wstring kEurope = L"W. Europe Standard Time";
const std::wstring kLordHowe = L"Lord Howe Standard Time";

std::vector<ZoneCase> Cases() {
    const std::string noRules = "read the clock: Windows gives no rules for ";
    return {
        {"the rules of the year",
         Zone(kEurope.c_str()),
         kJuly2024,
         "2024-07-01 14:00:00",
         "",
         {2024}},
        {"daylight time switched off",
         WithDaylightOff(Zone(kEurope.c_str())),
         kJuly2024,
         "2024-07-01 13:00:00",
         "",
         {2024}},
        {"before 1601, the earliest rules, in standard time",
         Zone(kEurope.c_str()),
         kYear1,
         "1-01-01 01:00:00",
         "",
         {1601}},
        {"before 1601, the earliest rules, in daylight time",
         Zone(kEurope.c_str()),
         kJulyYear1,
         "1-07-01 14:00:00",
         "",
         {1601}},
        {"a zone Windows keeps no years for, in standard time",
         KnownByNoKey(kLordHowe.c_str()),
         kJuly2024,
         "2024-07-01 22:30:00",
         "",
         {2024}},
        {"a zone Windows keeps no years for, in daylight time",
         KnownByNoKey(kLordHowe.c_str()),
         kJanuary2024,
         "2024-01-01 23:00:00",
         "",
         {2024}},
        {"a zone Windows keeps no years for, before 1601",
         KnownByNoKey(kLordHowe.c_str()),
         kYear1,
         "1-01-01 11:00:00",
         "",
         {1601}},
        {"no dynamic zone, the rules of now",
         NoDynamicZone(kLordHowe.c_str()),
         kJuly2024,
         "2024-07-01 22:30:00",
         "",
         {}},
        {"no rules at all, for a zone with a key",
         NoRules(kLordHowe.c_str(), L""),
         kJuly2024,
         "",
         noRules +
             "the time zone \"Lord Howe Standard Time\": " + SystemMessage(ERROR_FILE_NOT_FOUND),
         {2024}},
        {"no rules at all, before 1601",
         NoRules(kLordHowe.c_str(), L""),
         kYear1,
         "",
         noRules +
             "the time zone \"Lord Howe Standard Time\": " + SystemMessage(ERROR_FILE_NOT_FOUND),
         {1601}},
        {"no rules at all, for a zone with a name only",
         NoRules(L"", L"Somewhere Time"),
         kJuly2024,
         "",
         noRules + "the time zone \"Somewhere Time\": " + SystemMessage(ERROR_FILE_NOT_FOUND),
         {2024}},
        {"no rules at all, for a zone with no name",
         NoRules(L"", L""),
         kJuly2024,
         "",
         noRules + "the system's time zone, which Windows does not name: " +
             SystemMessage(ERROR_FILE_NOT_FOUND),
         {2024}},
        {"no conversion",
         NoConversion(kEurope.c_str()),
         kJuly2024,
         "",
         "read the clock: Windows cannot give the local time at 1719835200 seconds: " +
             SystemMessage(ERROR_INVALID_PARAMETER),
         {2024}},
    };
}

TEST(SystemZone, TheTrueLocalTimeOrTheCauseWhenRulesFail) {
    for (const ZoneCase& c : Cases()) {
        plan = c.plan;
        Result<ClockReading> reading = SystemZoneTimeAt(kPlannedZone, c.instant);
        EXPECT_EQ(reading.ok() ? Shown(reading.value()) : "", c.reading) << c.what;
        EXPECT_EQ(reading.ok() ? "" : reading.failure().location, c.failure) << c.what;
        if (!reading.ok()) {
            EXPECT_EQ(reading.failure().number, ErrorNumber::ClockUnreadable) << c.what;
        }
        EXPECT_EQ(plan.years, c.years) << c.what;
    }
    plan = {};
}

// The instants of a year to compare at: one a day, at an hour that moves through the day,
// and each second where the zone's offset changes, with the second before it.
std::vector<std::int64_t> InstantsToCompare(const PosixZone& zone, std::int64_t january1) {
    std::vector<std::int64_t> instants;
    for (std::int64_t day = 0; day < 366; ++day)
        instants.push_back(january1 + day * 86400 + day * 7 % 24 * 3600 + day % 60);
    for (std::int64_t hour = 0; hour < 366 * 24; ++hour) {
        std::int64_t before = january1 + hour * 3600, after = before + 3600;
        if (OffsetEastAt(zone, before) == OffsetEastAt(zone, after)) continue;
        while (after - before > 1) {
            std::int64_t middle = before + (after - before) / 2;
            (OffsetEastAt(zone, middle) == OffsetEastAt(zone, before) ? before : after) = middle;
        }
        instants.insert(instants.end(), {before, after});
    }
    return instants;
}

// The rules applied here before 1601 are Windows' own as Windows applies them: for zones
// north and south, west and east, the two agree through a year of 1601 and of 2024.
TEST(SystemZone, TheEarliestRulesAreAppliedAsWindowsAppliesThem) {
    for (const wchar_t* key : {L"W. Europe Standard Time", L"AUS Eastern Standard Time",
                               L"Eastern Standard Time", L"Lord Howe Standard Time"}) {
        plan = Zone(key);
        std::string named(key, key + std::wcslen(key));
        for (std::int64_t january1 : {std::int64_t{-11644473600} + 7 * 86400, kJanuary2024}) {
            DYNAMIC_TIME_ZONE_INFORMATION zone{};
            std::wcsncpy(zone.TimeZoneKeyName, key, 127);
            TIME_ZONE_INFORMATION rules{};
            ASSERT_TRUE(kSystemZoneCalls.rulesForYear(january1 < 0 ? 1601 : 2024, &zone, &rules));
            PosixZone posix = PosixZoneOf(rules);
            std::vector<std::int64_t> instants = InstantsToCompare(posix, january1);
            EXPECT_GT(instants.size(), 366u) << named << ": no change of time found";
            for (std::int64_t instant : instants) {
                Result<ClockReading> windows = SystemZoneTimeAt(kPlannedZone, instant);
                ASSERT_TRUE(windows.ok());
                ASSERT_EQ(Shown(TimeInZone(posix, instant)), Shown(windows.value()))
                    << instant << " in " << named;
            }
        }
    }
    plan = {};
}

}  // namespace
