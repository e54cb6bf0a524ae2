/*
 * Checks the colour and attribute functions by the exact bytes they add to a fresh page: escape
 * sequences for style codes 1 and 2, nothing for 3 and 4.
 */
#include "style/color.h"

#include <gtest/gtest.h>

#include "styles_for_tests.h"

namespace {

std::string Esc(const char* literal) { return std::string("\x1b") + literal; }

TEST(SetColor, WritesTheTwoSequencesOfEveryPaletteEntry) {
    // Entries 0 to 7 start with a reset and 8 to 15 with bold, then both halves repeat the same
    // foreground numbers: 4 and 12 both end in 31. The reset also clears the bold left by a
    // brighter colour before it.
    const std::string expected[16] = {
        Esc("[0m") + Esc("[30m"), Esc("[0m") + Esc("[34m"), Esc("[0m") + Esc("[32m"),
        Esc("[0m") + Esc("[36m"), Esc("[0m") + Esc("[31m"), Esc("[0m") + Esc("[35m"),
        Esc("[0m") + Esc("[33m"), Esc("[0m") + Esc("[37m"), Esc("[1m") + Esc("[30m"),
        Esc("[1m") + Esc("[34m"), Esc("[1m") + Esc("[32m"), Esc("[1m") + Esc("[36m"),
        Esc("[1m") + Esc("[31m"), Esc("[1m") + Esc("[35m"), Esc("[1m") + Esc("[33m"),
        Esc("[1m") + Esc("[37m")};
    for (int code : {1, 2}) {
        for (PcColor n = 0; n < 16; ++n) {
            Page page{StyleForCode(code), {}};
            SetColor(page, n);
            EXPECT_EQ(page.bytes, expected[n]) << "colour " << n << ", code " << code;
        }
    }
}

TEST(SetColor, OutsideThePaletteWritesNothing) {
    for (PcColor n : {16, -1, 255}) {
        Page page{StyleForCode(1), {}};
        SetColor(page, n);
        EXPECT_EQ(page.bytes, "") << n;
    }
}

TEST(SetColor, CalledTwiceWritesTwice) {
    // A repeated colour is written in full again; it is not skipped as already set.
    Page page{StyleForCode(2), {}};
    SetColor(page, 14);
    SetColor(page, 14);
    EXPECT_EQ(page.bytes, Esc("[1m") + Esc("[33m") + Esc("[1m") + Esc("[33m"));
}

TEST(Attributes, BlinkAndOffSequences) {
    Page page{StyleForCode(1), {}};
    BlinkOn(page);
    AttributesOff(page);
    EXPECT_EQ(page.bytes, Esc("[5m") + Esc("[0m"));
}

TEST(Attributes, PlainCodesWriteNoEscapeAtAll) {
    for (int code : {3, 4}) {
        Page page{StyleForCode(code), {}};
        for (PcColor n = -1; n <= 16; ++n) SetColor(page, n);
        BlinkOn(page);
        AttributesOff(page);
        EXPECT_EQ(page.bytes, "") << "code " << code;
    }
}

}  // namespace
