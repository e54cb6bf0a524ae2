/*
 * Checks the three heading lines of the week table: two lines of column titles and a rule. Heading
 * returns the raw page and PageLines splits it. kPlainHeading holds the plain text, from which the
 * code page 437 lines and the coloured rule are derived.
 */
#include "sections/week_heading.h"

#include <gtest/gtest.h>

#include "styles_for_tests.h"

#include "ansi.h"

#include "page_lines.h"

namespace {

std::string Heading(int code) {
    Page page{StyleForCode(code), {}};
    WriteWeekHeading(page);
    return page.bytes;
}

const std::vector<std::string> kPlainHeading = {
    "        |Mins |    |      |#New|Tim/|Pub |Priv|Net |    |    |     |    |",
    "  Date  |Activ|Call|%Activ|User|User|Post|Post|Mail|Errs|#ULs|UL-k |#DLs|DL-k",
    "========|=====|====|======|====|====|====|====|====|====|====|=====|====|======"};

std::string ToIbm(const std::string& text) { return WithGlyphs(text, StyleForCode(3)); }

TEST(WeekHeading, PlainAscii) { EXPECT_EQ(PageLines(Heading(4)), kPlainHeading); }

TEST(WeekHeading, CodePage437) {
    std::vector<std::string> lines = PageLines(Heading(3));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], ToIbm(kPlainHeading[0]));
    EXPECT_EQ(lines[1], ToIbm(kPlainHeading[1]));
    std::string rule = kPlainHeading[2];
    // The rule has glyphs of its own, \xD8 for a crossing and \xCD for the line between, so ToIbm
    // is not used here.
    for (char& c : rule) c = c == '|' ? '\xD8' : '\xCD';
    EXPECT_EQ(lines[2], rule);
}

TEST(WeekHeading, ColorAroundEverySeparator) {
    const std::string blue = Ansi(1), lightCyan = Ansi(11);
    std::vector<std::string> lines = PageLines(Heading(2));
    ASSERT_EQ(lines.size(), 3u);
    std::string first = "        ";  // no colour before the first spaces
    std::string second = lightCyan + "  Date  ";
    const char* tops[] = {"Mins ", "    ", "      ", "#New", "Tim/",  "Pub ",
                          "Priv",  "Net ", "    ",   "    ", "     ", "    "};
    const char* bottoms[] = {"Activ", "Call", "%Activ", "User",  "User", "Post", "Post",
                             "Mail",  "Errs", "#ULs",   "UL-k ", "#DLs", "DL-k"};
    for (const char* top : tops) first += blue + "|" + lightCyan + top;
    // The last column has no upper title, so the first line ends on its separator, with light cyan
    // already switched on: 12 titles but 13 separators.
    first += blue + "|" + lightCyan;
    for (const char* bottom : bottoms) second += blue + "|" + lightCyan + bottom;
    EXPECT_EQ(lines[0], first);
    EXPECT_EQ(lines[1], second);
    // Blue is set once for the whole rule; its crossings bring no colour change.
    EXPECT_EQ(lines[2], blue + kPlainHeading[2]);
}

}  // namespace
