/*
 * Checks the separator, marker and full-width rule in the four style codes: 1 and 3 use code page
 * 437 glyphs, 2 and 4 ASCII, and 1 and 2 add colour. Written runs one writer on a fresh page and
 * returns its bytes.
 */
#include "style/graphics.h"

#include <gtest/gtest.h>

#include "styles_for_tests.h"

#include "ansi.h"

#include "style/color.h"

namespace {

std::string Written(int code, void (*write)(Page&)) {
    Page page{StyleForCode(code), {}};
    write(page);
    return page.bytes;
}

const std::string kBlue = Ansi(1);
const std::string kLightCyan = Ansi(11);
const std::string kRed = Ansi(4);
const std::string kAsciiRule =
    "========|=====|====|======|====|====|====|====|====|====|====|=====|====|======";

// In colour the separator ends by switching to light cyan, so text written after it takes that
// colour; the marker leaves red on.
TEST(Graphics, SeparatorInEachCode) {
    EXPECT_EQ(Written(1, WriteSeparator), kBlue + "\xB3" + kLightCyan);
    EXPECT_EQ(Written(2, WriteSeparator), kBlue + "|" + kLightCyan);
    EXPECT_EQ(Written(3, WriteSeparator), "\xB3");
    EXPECT_EQ(Written(4, WriteSeparator), "|");
}

TEST(Graphics, MarkerInEachCode) {
    EXPECT_EQ(Written(1, WriteMarker), kRed + "\xAE");
    EXPECT_EQ(Written(2, WriteMarker), kRed + "*");
    EXPECT_EQ(Written(3, WriteMarker), "\xAE");
    EXPECT_EQ(Written(4, WriteMarker), "*");
}

TEST(Graphics, RuleInEachCode) {
    std::string ibmRule;
    for (char c : kAsciiRule) ibmRule += c == '=' ? '\xCD' : '\xD8';
    EXPECT_EQ(Written(4, WriteRule), kAsciiRule + "\r\n");
    EXPECT_EQ(Written(3, WriteRule), ibmRule + "\r\n");
    EXPECT_EQ(Written(2, WriteRule), kBlue + kAsciiRule + "\r\n");
    EXPECT_EQ(Written(1, WriteRule), kBlue + ibmRule + "\r\n");
}

TEST(Graphics, RuleCrossingsStandInTheTableColumns) {
    // One-based columns of the 13 crossings between 14 table columns: eight columns of date put
    // the first at 9, five of minutes the next at 15.
    const int kCrossings[] = {9, 15, 20, 27, 32, 37, 42, 47, 52, 57, 62, 68, 73};
    for (int code : {3, 4}) {
        std::string rule = Written(code, WriteRule);
        // 79 columns plus the carriage return and line feed; the scan below stops before those
        // two.
        ASSERT_EQ(rule.size(), 79u + 2) << "code " << code;
        std::string crossings;
        for (int column = 1; column <= 79; ++column)
            if (rule[column - 1] == (code == 3 ? '\xD8' : '|'))
                crossings += std::to_string(column) + " ";
        std::string expected;
        for (int column : kCrossings) expected += std::to_string(column) + " ";
        EXPECT_EQ(crossings, expected) << "code " << code;
    }
}

}  // namespace
