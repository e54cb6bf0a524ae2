#include "host/posix_zone.h"

#include <gtest/gtest.h>

namespace {

// Each value with the offset east of UTC it gives at two instants of 2024: 15 January and
// 15 July, 12:00 UTC. The pages themselves are compared with the Linux program's in the
// end-to-end tests; these say which values are taken at all.
constexpr std::int64_t kJanuary = 1705320000;
constexpr std::int64_t kJuly = 1721044800;

struct ZoneCase {
    const char* text;
    long january;
    long july;
};

const ZoneCase kApplied[] = {
    {"UTC", 0, 0},
    {"GMT", 0, 0},
    {"UTC0", 0, 0},
    {"EST5", -5 * 3600, -5 * 3600},
    {"JST-9", 9 * 3600, 9 * 3600},
    {"<+0530>-5:30", 19800, 19800},
    {"<-0330>3:30", -12600, -12600},
    {"XXX+1:02:03", -3723, -3723},
    {"<+14>-14", 14 * 3600, 14 * 3600},
    {"ABC24", -24 * 3600, -24 * 3600},
    {"CET-1CEST,M3.5.0,M10.5.0/3", 3600, 7200},
    {"EST5EDT,M3.2.0,M11.1.0", -5 * 3600, -4 * 3600},
    {"AEST-10AEDT,M10.1.0,M4.1.0/3", 11 * 3600, 10 * 3600},  // south: daylight in January
    {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 11 * 3600, 37800},
    {"EST5EDT4,M3.2.0/2:00:00,M11.1.0/2:00:00", -5 * 3600, -4 * 3600},
    {"XST3XDT,J60,J300", -3 * 3600, -2 * 3600},
    {"XST3XDT,59,300", -3 * 3600, -2 * 3600},
    {"XST3XDT2,0/0,J365/25", -2 * 3600, -2 * 3600},  // daylight all year
    {"EST5EDT,M3.2.0/-1,M11.1.0/167", -5 * 3600, -4 * 3600},
};

TEST(PosixZone, AppliesTheValuesOfThePosixForm) {
    for (const ZoneCase& c : kApplied) {
        std::optional<PosixZone> zone = ParsePosixZone(c.text);
        ASSERT_TRUE(zone.has_value()) << c.text;
        EXPECT_EQ(OffsetEastAt(*zone, kJanuary), c.january) << c.text;
        EXPECT_EQ(OffsetEastAt(*zone, kJuly), c.july) << c.text;
    }
}

TEST(PosixZone, RefusesWhatItCannotApplyExactly) {
    for (const char* text : {"",
                             "America/New_York",
                             ":UTC",
                             ":America/New_York",
                             "CET",
                             "CET-1CEST",
                             "EST5EDT",
                             "EST5EDT4",
                             "EST5EDT,M3.2.0",
                             "EST5EDT,M3.2.0,",
                             "EST",
                             "EST+",
                             "EST25",
                             "EST5:60",
                             "EST5:00:60",
                             "EST1234",
                             "AB5",
                             "<AB>5",
                             "<+05",
                             "<+0530>",
                             "EST5EDT,M13.1.0,M11.1.0",
                             "EST5EDT,M0.1.0,M11.1.0",
                             "EST5EDT,M3.6.0,M11.1.0",
                             "EST5EDT,M3.2.7,M11.1.0",
                             "EST5EDT,J0,J365",
                             "EST5EDT,J1,J366",
                             "EST5EDT,0,366",
                             "EST5EDT,M3.2.0/168,M11.1.0",
                             "EST5EDT,M3.2.0,M11.1.0 ",
                             "EST5EDT,M3.2.0,M11.1.0,J1",
                             "EST 5",
                             "utc",
                             "UTC0 ",
                             "E\x1bT5"})
        EXPECT_FALSE(ParsePosixZone(text).has_value()) << '"' << text << '"';
}

// Where Central Europe's clocks change in 2024: 31 March and 27 October, 01:00 UTC.
TEST(PosixZone, ChangesAtTheSecondItsRulesSay) {
    PosixZone zone = *ParsePosixZone("CET-1CEST,M3.5.0,M10.5.0/3");
    const struct {
        std::int64_t instant;
        long east;
    } kSeconds[] = {
        {1711846799, 3600},
        {1711846800, 7200},
        {1729990799, 7200},
        {1729990800, 3600},
    };
    for (const auto& second : kSeconds)
        EXPECT_EQ(OffsetEastAt(zone, second.instant), second.east) << second.instant;
}

TEST(PosixZone, DaysOfTheCalendarGoBothWays) {
    const struct {
        std::int64_t year;
        int month;
        int day;
        std::int64_t days;
    } kDates[] = {
        {1970, 1, 1, 0},        {2000, 2, 29, 11016},    {1969, 12, 31, -1},
        {3000, 12, 31, 376564}, {9999, 12, 31, 2932896}, {1, 1, 1, -719162},
    };
    for (const auto& date : kDates) {
        EXPECT_EQ(DaysFromCivil(date.year, date.month, date.day), date.days) << date.year;
        std::int64_t year = 0;
        int month = 0, day = 0;
        CivilFromDays(date.days, year, month, day);
        EXPECT_EQ(year, date.year);
        EXPECT_EQ(month, date.month);
        EXPECT_EQ(day, date.day);
    }
}

}  // namespace
