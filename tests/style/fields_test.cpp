/*
 * Checks how values are laid out on a page: each is padded with spaces on the left up to its width
 * and written whole when it is wider. Real numbers run as two parameter tables through one test
 * body, while the other kinds are written first by small lambdas, each on a fresh page, and then
 * compared in a loop. Style code 4 is used throughout, so no colour bytes mix with the text.
 */
#include "style/fields.h"

#include <gtest/gtest.h>

#include "styles_for_tests.h"

namespace {

// The function pointer parameter accepts a lambda only if it captures nothing.
std::string Written(void (*write)(Page&)) {
    Page page{StyleForCode(4), {}};
    write(page);
    return page.bytes;
}

struct RealCase {
    double value;
    int width;
    int decimals;
    const char* expected;
};

class WriteRealTest : public testing::TestWithParam<RealCase> {};

TEST_P(WriteRealTest, WritesFixedNotationRightAligned) {
    const RealCase& c = GetParam();
    Page page{StyleForCode(4), {}};
    WriteReal(page, c.value, c.width, c.decimals);
    EXPECT_EQ(page.bytes, c.expected) << c.value << " with " << c.width << "." << c.decimals;
}

// Rounding can carry into a new digit: 99.96 to one place is 100.0, which fills its width of 5,
// and 9.996 becomes 10.00. A number wider than its field is not cut: 12345.678 to two places is
// 12345.68, eight characters in a width of 7.
INSTANTIATE_TEST_SUITE_P(
    Examples, WriteRealTest,
    testing::Values(
        RealCase{1.0, 7, 2, "   1.00"}, RealCase{0.5, 5, 2, " 0.50"},
        RealCase{0.125, 5, 2, " 0.13"}, RealCase{1.25, 5, 1, "  1.3"},
        RealCase{33.3333, 5, 1, " 33.3"}, RealCase{99.96, 5, 1, "100.0"},
        RealCase{9.996, 7, 2, "  10.00"}, RealCase{12345.678, 7, 2, "12345.68"},
        RealCase{0, 7, 2, "   0.00"}, RealCase{0.004, 7, 2, "   0.00"},
        RealCase{0.005, 7, 2, "   0.01"}, RealCase{-1.5, 6, 2, " -1.50"},
        // halves go away from zero, whatever the sign
        RealCase{2.5, 0, 0, "3"}, RealCase{-1.25, 0, 1, "-1.3"}, RealCase{-2.5, 0, 0, "-3"},
        // a negative value that rounds to zero keeps its sign
        RealCase{-0.001, 0, 2, "-0.00"}, RealCase{-0.04, 0, 1, "-0.0"}, RealCase{0.05, 0, 1, "0.1"},
        RealCase{0.04, 0, 1, "0.0"},
        // eleven digits are kept at most; later places are written as zeros
        RealCase{123456789012345.0, 0, 2, "123456789010000.00"},
        RealCase{99999999999.96, 0, 1, "100000000000.0"},
        RealCase{0.0004, 0, 2, "0.00"},         // two or more places beyond the last kept: zero
        RealCase{1.0, 0, 15, "1.00000000000"},  // decimals are clamped to eleven
        RealCase{7.0, 0, -3, "7"}, RealCase{1.5, 0, 0, "2"}, RealCase{100.0, 3, 1, "100.0"}));

// The week table's percentages: minutes / 1440 * 100 in doubles. The three counts whose
// quotient lands just below the half print rounded down.
INSTANTIATE_TEST_SUITE_P(Percentages, WriteRealTest,
                         testing::Values(RealCase{18 / 1440.0 * 100.0, 0, 1, "1.3"},
                                         RealCase{378 / 1440.0 * 100.0, 0, 1, "26.3"},
                                         RealCase{846 / 1440.0 * 100.0, 0, 1, "58.8"},
                                         RealCase{414 / 1440.0 * 100.0, 0, 1, "28.7"},
                                         RealCase{738 / 1440.0 * 100.0, 0, 1, "51.2"},
                                         RealCase{918 / 1440.0 * 100.0, 0, 1, "63.7"},
                                         RealCase{1440 / 1440.0 * 100.0, 5, 1, "100.0"},
                                         RealCase{14400 / 1440.0 * 100.0, 5, 1, "1000.0"}));

// The text is already written when a case is built; the loop only compares, and names a failing
// case by its description.
struct FieldCase {
    const char* what;
    std::string written;
    const char* expected;
};

TEST(WriteFields, PadOnTheLeftAndNeverCut) {
    auto text = [](std::string_view value, int width) {
        Page page{StyleForCode(4), {}};
        WriteText(page, value, width);
        return page.bytes;
    };
    auto integer = [](std::int64_t value, int width) {
        Page page{StyleForCode(4), {}};
        WriteInt(page, value, width);
        return page.bytes;
    };
    // The character itself takes one column, so a width of 4 puts three spaces before it and
    // widths of 1 or less put none.
    auto character = [](char value, int width) {
        Page page{StyleForCode(4), {}};
        WriteChar(page, value, width);
        return page.bytes;
    };
    // A count below 1 behaves like a character in too narrow a field: the one space is still
    // written.
    auto spaces = [](int count) {
        Page page{StyleForCode(4), {}};
        WriteSpaces(page, count);
        return page.bytes;
    };
    const FieldCase cases[] = {
        {"integer 42 in 5", integer(42, 5), "   42"},
        {"integer -7 in 4", integer(-7, 4), "  -7"},
        {"integer wider than its field", integer(123456, 4), "123456"},
        {"integer 0 in 0", integer(0, 0), "0"},
        {"smallest 32-bit integer", integer(-2147483648LL, 0), "-2147483648"},
        {"negative width", integer(5, -3), "5"},
        {"character in 4", character('x', 4), "   x"},
        {"character in 1", character('x', 1), "x"},
        {"character in 0", character('x', 0), "x"},
        {"character in -2", character('x', -2), "x"},
        {"22 spaces", spaces(22), "                      "},
        {"one space", spaces(1), " "},
        {"a count of 0 still one space", spaces(0), " "},
        {"a negative count still one space", spaces(-17), " "},
        {"text in 6", text("abc", 6), "   abc"},
        {"text wider than its field", text("abcdefgh", 4), "abcdefgh"},
        {"empty text in 0", text("", 0), ""},
        {"empty text in 3", text("", 3), "   "},
    };
    for (const FieldCase& c : cases) EXPECT_EQ(c.written, c.expected) << c.what;
    // Every byte passes unchanged, escape, code page 437 and NUL alike.
    EXPECT_EQ(text(std::string_view("\x1b\xAE\0", 3), 4), std::string(" \x1b\xAE\0", 4));
}

TEST(WriteFields, LineEndIsCarriageReturnLineFeed) {
    EXPECT_EQ(Written([](Page& page) { WriteLineEnd(page); }), "\r\n");
}

}  // namespace
