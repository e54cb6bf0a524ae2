#include "app/clock_source.h"

#include <gtest/gtest.h>

#include "time_zone.h"

namespace {

TEST(ParseEpochSeconds, WholeSecondsOnly) {
    EXPECT_EQ(ParseEpochSeconds("0"), std::time_t{0});
    EXPECT_EQ(ParseEpochSeconds("732143107"), std::time_t{732143107});
    for (const char* bad : {"", "-1", "1.5", "12x", " 1", "1 ", "0x10", "99999999999999999999"})
        EXPECT_FALSE(ParseEpochSeconds(bad).has_value()) << '"' << bad << '"';
}

TEST(ReadClock, FixedInstantInLocalTime) {
    SetTimeZone("UTC");
    EXPECT_EQ(ReadClock({true, 732143107, {}}).hour, 21);
    ClockReading reading = ReadClock({true, 732143107, {}});
    EXPECT_EQ(reading.year, 1993);
    EXPECT_EQ(reading.month, 3);
    EXPECT_EQ(reading.day, 14);
    EXPECT_EQ(reading.minute, 5);
    EXPECT_EQ(reading.second, 7);
    SetTimeZone("EST5");
    EXPECT_EQ(ReadClock({true, 732143107, {}}).hour, 16);
    SetTimeZone(nullptr);
}

}  // namespace
