#include "app/clock_source.h"

#include <gtest/gtest.h>

#include <cctype>

#include "time_zone.h"

namespace {

TEST(ParseEpochSeconds, WholeSecondsOnly) {
    EXPECT_EQ(ParseEpochSeconds("0"), std::int64_t{0});
    EXPECT_EQ(ParseEpochSeconds("732143107"), std::int64_t{732143107});
    EXPECT_EQ(ParseEpochSeconds("-1"), std::int64_t{-1});
    EXPECT_EQ(ParseEpochSeconds("-62135596800"), std::int64_t{-62135596800});
    for (const char* bad : {"", "-", "+1", "--1", "1.5", "12x", " 1", "1 ", "0x10",
                            "99999999999999999999", "-99999999999999999999"})
        EXPECT_FALSE(ParseEpochSeconds(bad).has_value()) << '"' << bad << '"';
}

// The host's clock, with a call failing where a case says and the system clock at the
// case's instant; otherwise the host's own calls answer.
struct ClockPlan {
    std::optional<std::string> nowFails;        // the failure's words
    std::optional<std::string> localTimeFails;  // the failure's words
    std::optional<std::string> zoneRefused;
    std::optional<std::int64_t> now;
};
ClockPlan plan;

Result<std::int64_t> Now() {
    if (plan.nowFails) return Failure{ErrorNumber::ClockUnreadable, *plan.nowFails};
    return plan.now ? Result<std::int64_t>(*plan.now) : HostClock().now();
}

Result<ClockReading> LocalTimeAt(std::int64_t instant) {
    if (plan.localTimeFails) return Failure{ErrorNumber::ClockUnreadable, *plan.localTimeFails};
    return HostClock().localTimeAt(instant);
}

std::optional<std::string> ZoneRefusal() {
    return plan.zoneRefused ? plan.zoneRefused : HostClock().zoneRefusal();
}

const ClockCalls kFailingClock{Now, LocalTimeAt, ZoneRefusal};

ClockPlan NowAt(std::int64_t instant) {
    ClockPlan planned;
    planned.now = instant;
    return planned;
}

ClockPlan NowFails(const std::string& words) {
    ClockPlan planned;
    planned.nowFails = words;
    return planned;
}

ClockPlan LocalTimeFails(const std::string& words) {
    ClockPlan planned;
    planned.localTimeFails = words;
    return planned;
}

ClockPlan ZoneRefused(const std::string& words) {
    ClockPlan planned;
    planned.zoneRefused = words;
    return planned;
}

const std::string kRefusal =
    "vantle: SOURCE_DATE_EPOCH must be a whole number of seconds since 1970-01-01 UTC, in "
    "the local years 1 to 9999";
const std::string kUtcRange = ": -62135596800 to 253402300799 in this time zone";

struct ClockCase {
    const char* what;
    const char* zone;
    const char* epoch;  // SOURCE_DATE_EPOCH; nullptr when unset
    ClockPlan plan;
    std::string refusal;  // the source's refusal, whole; empty when it is taken
    std::string failure;  // the reading's failure; empty when there is a reading
    ClockReading reading;
};

const ClockCase kCases[] = {
    {"the system clock", "UTC", nullptr, NowAt(732143107), "", "", {1993, 3, 14, 21, 5, 7}},
    {"SOURCE_DATE_EPOCH west of UTC", "EST5", "732143107", {}, "", "", {1993, 3, 14, 16, 5, 7}},
    {"the last second of 1969", "UTC", "-1", {}, "", "", {1969, 12, 31, 23, 59, 59}},
    {"1969 ends later west of UTC", "EST5", "17999", {}, "", "", {1969, 12, 31, 23, 59, 59}},
    {"1970 begins later west of UTC", "EST5", "18000", {}, "", "", {1970, 1, 1, 0, 0, 0}},
    {"1970 begins earlier east of UTC", "<+14>-14", "-50400", {}, "", "", {1970, 1, 1, 0, 0, 0}},
    {"the first second of the year 1", "UTC", "-62135596800", {}, "", "", {1, 1, 1, 0, 0, 0}},
    {"the first second of the year 1 east of UTC",
     "<+14>-14",
     "-62135647200",
     {},
     "",
     "",
     {1, 1, 1, 0, 0, 0}},
    {"the first second of the year 1 in daylight time",
     "AEST-10AEDT,M10.1.0,M4.1.0/3",
     "-62135636400",
     {},
     "",
     "",
     {1, 1, 1, 0, 0, 0}},
    // The zone's rules hold in every year, before 1970 as after.
    {"daylight time in July 1969",
     "EST5EDT,M3.2.0,M11.1.0",
     "-15854400",
     {},
     "",
     "",
     {1969, 7, 1, 8, 0, 0}},
    {"daylight time south over the new year 1970",
     "AEST-10AEDT,M10.1.0,M4.1.0/3",
     "-1",
     {},
     "",
     "",
     {1970, 1, 1, 10, 59, 59}},
    {"daylight time in July of the year 1",
     "EST5EDT,M3.2.0,M11.1.0",
     "-62119915200",
     {},
     "",
     "",
     {1, 7, 1, 8, 0, 0}},
    {"standard time south in July of the year 1",
     "AEST-10AEDT,M10.1.0,M4.1.0/3",
     "-62119915200",
     {},
     "",
     "",
     {1, 7, 1, 22, 0, 0}},
    {"the last second of the year 9999",
     "UTC",
     "253402300799",
     {},
     "",
     "",
     {9999, 12, 31, 23, 59, 59}},
    {"the second before the year 1", "UTC", "-62135596801", {}, kRefusal + kUtcRange, "", {}},
    {"the second before the year 1 west of UTC",
     "EST5",
     "-62135578801",
     {},
     kRefusal + ": -62135578800 to 253402318799 in this time zone",
     "",
     {}},
    {"the first second of the year 10000", "UTC", "253402300800", {}, kRefusal + kUtcRange, "", {}},
    {"an instant far past the year 9999",
     "UTC",
     "67768036191676799",
     {},
     kRefusal + kUtcRange,
     "",
     {}},
    {"no whole number", "UTC", "yesterday", {}, kRefusal + kUtcRange, "", {}},
    {"a plus sign", "UTC", "+1", {}, kRefusal + kUtcRange, "", {}},
    {"a zone the host cannot apply",
     "UTC",
     "732143107",
     ZoneRefused("TZ=Mars is no zone"),
     "vantle: TZ=Mars is no zone",
     "",
     {}},
    {"a system clock that cannot be read",
     "UTC",
     nullptr,
     NowFails("read the clock: Invalid argument"),
     "",
     "read the clock: Invalid argument",
     {}},
    {"a zone whose rules cannot be had",
     "UTC",
     nullptr,
     LocalTimeFails("read the clock: no rules for the zone"),
     "",
     "read the clock: no rules for the zone",
     {}},
    // The instant is no fault of SOURCE_DATE_EPOCH's, so it is not blamed.
    {"a zone whose rules cannot be had at SOURCE_DATE_EPOCH",
     "UTC",
     "732143107",
     LocalTimeFails("read the clock: no rules for the zone"),
     "",
     "read the clock: no rules for the zone",
     {}},
    {"no whole number, in a zone whose rules cannot be had",
     "UTC",
     "yesterday",
     LocalTimeFails("read the clock: no rules for the zone"),
     kRefusal + " (which cannot be told in seconds: read the clock: no rules for the zone)",
     "",
     {}},
    {"a system clock in the year 10000",
     "UTC",
     nullptr,
     NowAt(253402300800),
     "",
     "read the clock: the local year is 10000, outside 1 to 9999",
     {}},
    {"a system clock far past the year 9999",
     "UTC",
     nullptr,
     NowAt(67768036191676799),
     "",
     "read the clock: it says 67768036191676799 seconds since 1970, outside the years 1 to 9999",
     {}},
};

void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.what; }

class ClockSourceCase : public testing::TestWithParam<ClockCase> {
protected:
    void TearDown() override {
        plan = {};
        SetTimeZone(nullptr);
    }
};

TEST_P(ClockSourceCase, GivesTheTrueLocalTimeOrSaysWhyNot) {
    const ClockCase& c = GetParam();
    SetTimeZone(c.zone);
    plan = c.plan;
    ClockSource source = ClockSourceFrom(c.epoch, kFailingClock);
    EXPECT_EQ(source.valid, c.refusal.empty());
    EXPECT_EQ(source.refusal, c.refusal);
    if (!source.valid) return;
    Result<ClockReading> reading = ReadClock(source);
    ASSERT_EQ(reading.ok(), c.failure.empty()) << (reading.ok() ? "" : reading.failure().location);
    if (!reading.ok()) {
        EXPECT_EQ(reading.failure().location, c.failure);
        EXPECT_EQ(ExitStatusOf(reading.failure().number), 1);
        return;
    }
    const ClockReading& got = reading.value();
    EXPECT_EQ(got.year, c.reading.year);
    EXPECT_EQ(got.month, c.reading.month);
    EXPECT_EQ(got.day, c.reading.day);
    EXPECT_EQ(got.hour, c.reading.hour);
    EXPECT_EQ(got.minute, c.reading.minute);
    EXPECT_EQ(got.second, c.reading.second);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockSourceCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ClockCase>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
