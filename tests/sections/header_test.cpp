/*
 * Renders the header block for a given style code, board name and clock reading, and compares the
 * result line by line. Each test goes through Header, which hands back the title line at index 0,
 * the clock line at index 1 and an empty line after them, so the tests pick a line by its index.
 * Layout is checked with plain codes 3 and 4, where one byte is one column; colour is checked with
 * codes 1 and 2.
 */
#include "sections/header.h"

#include <gtest/gtest.h>

#include "styles_for_tests.h"

#include "ansi.h"

#include "page_lines.h"

namespace {

std::vector<std::string> Header(int code, std::string_view name, const ClockReading& clock) {
    Page page{StyleForCode(code), {}};
    WriteHeaderBlock(page, name, clock);
    return PageLines(page.bytes);
}

constexpr ClockReading kWorkedExample{1994, 3, 7, 21, 5, 7};

TEST(HeaderBlock, WorkedExampleInPlainCodes) {
    for (int code : {3, 4}) {
        EXPECT_EQ(
            Header(code, "Night Owl Exchange", kWorkedExample),
            (std::vector<std::string>{
                "                      Vantle v1.1",
                "Time:  9:05:07 pm              Night Owl Exchange              Date: 3/07/1994",
                ""}))
            << "code " << code;
    }
}

TEST(HeaderBlock, TitleLineInColorCodes) {
    for (int code : {1, 2}) {
        EXPECT_EQ(Header(code, "", kWorkedExample)[0],
                  Ansi(12) + kBlink + "                      Vantle" + kOff + Ansi(9) + " v1.1")
            << "code " << code;
    }
}

TEST(HeaderBlock, ClockLineColors) {
    std::string line = Header(2, "Board", kWorkedExample)[1];
    // Both colours take 9 bytes and the label 6, so 24 bytes end exactly where the time itself
    // begins.
    EXPECT_EQ(line.substr(0, 24), Ansi(2) + "Time: " + Ansi(10));
    EXPECT_NE(line.find(Ansi(2) + "Date: " + Ansi(10) + "3/07/1994"), std::string::npos);
}

TEST(HeaderBlock, TwelveHourClockWithNoonAsPm) {
    struct Case {
        int hour, minute, second;
        const char* shown;
    };
    const Case cases[] = {
        {0, 15, 30, "Time: 12:15:30 am"},  {12, 30, 0, "Time: 12:30:00 pm"},
        {13, 0, 0, "Time:  1:00:00 pm"},   {9, 5, 7, "Time:  9:05:07 am"},
        {11, 59, 59, "Time: 11:59:59 am"}, {23, 0, 9, "Time: 11:00:09 pm"},
        {0, 0, 0, "Time: 12:00:00 am"},
    };
    for (const Case& c : cases) {
        std::string line = Header(4, "", {1994, 3, 7, c.hour, c.minute, c.second})[1];
        EXPECT_EQ(line.substr(0, 17), c.shown) << c.hour << ":" << c.minute << ":" << c.second;
    }
}

TEST(HeaderBlock, MonthUnpaddedDayPaddedFullYear) {
    struct Case {
        ClockReading clock;
        const char* date;
    };
    const Case cases[] = {{{1994, 3, 7, 0, 0, 0}, "Date: 3/07/1994"},
                          {{1994, 12, 25, 0, 0, 0}, "Date: 12/25/1994"},
                          {{2000, 1, 1, 0, 0, 0}, "Date: 1/01/2000"}};
    for (const Case& c : cases) {
        std::string line = Header(4, "", c.clock)[1];
        EXPECT_EQ(line.substr(line.find("Date: ")), c.date);
    }
}

// The name is centred while it fits; from 45 bytes on, one space on either side of it.
TEST(HeaderBlock, NameCentredFromEmptyToEightyBytes) {
    for (int length = 0; length <= 80; ++length) {
        std::string name(length, 'N');
        std::string line = Header(4, name, kWorkedExample)[1];
        std::size_t dateColumn = line.find("Date: ") + 1;
        // The time takes columns 1 to 17 and 46 columns of gap follow, so the date starts at 64. A
        // 44-byte name with a space on either side just fills the gap; a 45-byte one moves the
        // date to 65.
        std::size_t expectedDate = length <= 44 ? 64 : 64 + (length - 44);
        EXPECT_EQ(dateColumn, expectedDate) << "name of " << length;
        if (length == 0) continue;
        std::size_t nameColumn = line.find('N') + 1;
        // At 18 bytes the name starts at (80 - 18) / 2 + 1 = 32. The formula gives 19 for 43 and
        // 44 bytes, but 18 for 45, which would leave no space after the time.
        std::size_t expectedName = length >= 43 ? 19 : (80 - length) / 2 + 1;
        EXPECT_EQ(nameColumn, expectedName) << "name of " << length;
        EXPECT_EQ(line.substr(nameColumn - 1, length), name);
    }
}

TEST(HeaderBlock, EmptyNameLeavesFortySixSpaces) {
    std::string line = Header(4, "", kWorkedExample)[1];
    EXPECT_EQ(line, "Time:  9:05:07 pm" + std::string(46, ' ') + "Date: 3/07/1994");
}

}  // namespace
