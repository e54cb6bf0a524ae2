#include "host/local_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A host's clock that answers from its own zone only with a failure naming the instant, so
// that a case can tell whether the host was asked and with what.
Result<std::int64_t> NoNow() { return Failure{ErrorNumber::ClockUnreadable, "no clock"}; }

Result<ClockReading> OwnZoneAt(std::int64_t instant) {
    return Failure{ErrorNumber::ClockUnreadable, "own zone at " + std::to_string(instant)};
}

// One host applies TZ itself, as a C library does; the other leaves it to the rules above.
const ClockPrimitives kApplyingTz{NoNow, OwnZoneAt, true, "the test's own zone"};
const ClockPrimitives kLeavingTz{NoNow, OwnZoneAt, false, "Windows' own zone"};

const std::string kAdvice =
    " is no zone this program can apply exactly: give an offset such as UTC0 or EST5, with "
    "daylight rules such as EST5EDT,M3.2.0,M11.1.0, or leave TZ unset for Windows' own zone";

// The first and last instants given: two days either side of the first second of the year 1,
// -62135596800, and of the year 10000, 253402300800.
constexpr std::int64_t kFirstGiven = -62135769600;
constexpr std::int64_t kLastGiven = 253402473599;

std::string TooFar(std::int64_t instant) {
    return "read the clock: " + std::to_string(instant) +
           " seconds lies too far outside the years 1 to 9999";
}

struct RefusalCase {
    const char* what;
    const ClockPrimitives* host;
    std::optional<std::string> zone;   // TZ; nothing when it is unset
    std::optional<std::string> shown;  // the value as the refusal names it; nothing when taken
};

const RefusalCase kRefusals[] = {
    {"TZ unset", &kLeavingTz, std::nullopt, std::nullopt},
    {"TZ empty, as if unset", &kLeavingTz, "", std::nullopt},
    {"the POSIX form", &kLeavingTz, "EST5EDT,M3.2.0,M11.1.0", std::nullopt},
    {"a zone file's name", &kLeavingTz, "America/New_York", "America/New_York"},
    {"a zone file's name on a host that applies TZ", &kApplyingTz, "America/New_York",
     std::nullopt},
    {"a value that would act on a terminal", &kLeavingTz, "EST\x1b[2J5", "EST\\x1b[2J5"},
    {"sixty bytes, whole", &kLeavingTz, std::string(60, 'Z'), std::string(60, 'Z')},
    {"sixty-one bytes, cut after sixty", &kLeavingTz, std::string(61, 'Z'),
     std::string(60, 'Z') + "..."},
    {"a character ending at the sixtieth byte, kept", &kLeavingTz,
     std::string(58, 'Z') + "\xC3\xA9" + "ZZ", std::string(58, 'Z') + "\xC3\xA9..."},
    {"a character across the cut, left out", &kLeavingTz, std::string(59, 'Z') + "\xC3\xA9",
     std::string(59, 'Z') + "..."},
    {"four bytes of a character across the cut, left out", &kLeavingTz,
     std::string(57, 'Z') + "\xF0\x9F\x98\x80" + "Z", std::string(57, 'Z') + "..."},
    {"an escape at the sixtieth byte, shown whole before the cut", &kLeavingTz,
     std::string(59, 'Z') + "\x1b" + "ZZ", std::string(59, 'Z') + "\\x1b..."},
};

TEST(ZoneRefusal, NamesTheValueShownAndCutShort) {
    for (const RefusalCase& c : kRefusals) {
        const char* zone = c.zone ? c.zone->c_str() : nullptr;
        std::optional<std::string> refusal = ZoneRefusal(*c.host, zone);
        std::optional<std::string> expected;
        if (c.shown) expected = "TZ=" + *c.shown + kAdvice;
        EXPECT_EQ(refusal, expected) << c.what;
    }
}

struct LocalTimeCase {
    const char* what;
    const ClockPrimitives* host;
    const char* zone;  // nullptr leaves TZ unset
    std::int64_t instant;
    std::string failure;  // empty where there is a reading
    ClockReading reading;
};

const LocalTimeCase kLocalTimes[] = {
    {"the first instant given, by the host",
     &kApplyingTz,
     "UTC0",
     kFirstGiven,
     "own zone at -62135769600",
     {}},
    {"the second before it", &kApplyingTz, "UTC0", kFirstGiven - 1, TooFar(kFirstGiven - 1), {}},
    {"the last instant given, by the host",
     &kApplyingTz,
     "UTC0",
     kLastGiven,
     "own zone at 253402473599",
     {}},
    {"the second after it", &kApplyingTz, "UTC0", kLastGiven + 1, TooFar(kLastGiven + 1), {}},
    // Year 0 is a leap year: two days before 1 January of the year 1 is 30 December.
    {"the first instant given, in UTC", &kLeavingTz, "UTC0", kFirstGiven, "", {0, 12, 30, 0, 0, 0}},
    {"the first instant given, west of UTC",
     &kLeavingTz,
     "EST5",
     kFirstGiven,
     "",
     {0, 12, 29, 19, 0, 0}},
    {"the second before it, west of UTC",
     &kLeavingTz,
     "EST5",
     kFirstGiven - 1,
     TooFar(kFirstGiven - 1),
     {}},
    {"the last instant given, in UTC",
     &kLeavingTz,
     "UTC0",
     kLastGiven,
     "",
     {10000, 1, 2, 23, 59, 59}},
    {"the second after it, with TZ unset",
     &kLeavingTz,
     nullptr,
     kLastGiven + 1,
     TooFar(kLastGiven + 1),
     {}},
    {"the range before the zone", &kLeavingTz, "Mars", kLastGiven + 1, TooFar(kLastGiven + 1), {}},
    {"TZ unset, by the host", &kLeavingTz, nullptr, 0, "own zone at 0", {}},
    {"TZ empty, by the host", &kLeavingTz, "", 0, "own zone at 0", {}},
    {"a zone the host would not apply",
     &kLeavingTz,
     "Mars",
     0,
     "read the clock: TZ=Mars" + kAdvice,
     {}},
    {"the same zone, by a host that applies it", &kApplyingTz, "Mars", 0, "own zone at 0", {}},
};

TEST(LocalTimeAt, GivesTheYearsNearOneTo9999AsTZSays) {
    for (const LocalTimeCase& c : kLocalTimes) {
        Result<ClockReading> got = LocalTimeAt(*c.host, c.zone, c.instant);
        ASSERT_EQ(got.ok(), c.failure.empty()) << c.what;
        if (!got.ok()) {
            EXPECT_EQ(got.failure().location, c.failure) << c.what;
            EXPECT_EQ(got.failure().number, ErrorNumber::ClockUnreadable) << c.what;
            continue;
        }
        const ClockReading& reading = got.value();
        EXPECT_EQ(reading.year, c.reading.year) << c.what;
        EXPECT_EQ(reading.month, c.reading.month) << c.what;
        EXPECT_EQ(reading.day, c.reading.day) << c.what;
        EXPECT_EQ(reading.hour, c.reading.hour) << c.what;
        EXPECT_EQ(reading.minute, c.reading.minute) << c.what;
        EXPECT_EQ(reading.second, c.reading.second) << c.what;
    }
}

}  // namespace
