// The whole page from the board's data, in a style that is not one of the four: every
// glyph the page draws comes from the style's row, so a new style is a new row.
#include "sections/bulletin.h"

#include <gtest/gtest.h>

#include "data/history.h"
#include "data/last_callers.h"
#include "data/status_file.h"
#include "golden.h"
#include "page_lines.h"
#include "sample_board.h"

namespace {

BoardData SampleBoard() {
    BoardFiles files = SampleBoardFiles();
    BoardData board;
    board.status = DecodeStatusFile("Status.Dat", files.status, files.status.size()).value();
    board.callers = DecodeLastCallers("Laston.Dat", files.laston, files.laston.size()).value();
    board.history = DecodeHistory("Zlog.Dat", files.zlog, files.zlog.size()).value();
    return board;
}

constexpr ClockReading kSampleEvening{1993, 3, 14, 21, 5, 7};

TEST(BulletinStyles, EveryGlyphComesFromTheStyle) {
    const PageStyle fifth{5, false, '#', '-', '+', '!', "Ascii with made-up glyphs", 7};
    std::vector<std::string> expected = PageLines(ReadGolden("sample_code4.txt"));
    for (std::string& line : expected) line = WithGlyphs(line, fifth);
    EXPECT_EQ(PageLines(BuildBulletin(fifth, SampleBoard(), kSampleEvening)), expected);
}

TEST(BulletinStyles, EachOfTheFourIsItsGoldenPage) {
    for (const PageStyle& style : kStyles) {
        std::string golden = "sample_code" + std::to_string(style.code) + ".txt";
        EXPECT_EQ(BuildBulletin(style, SampleBoard(), kSampleEvening), ReadGolden(golden))
            << golden;
    }
}

}  // namespace
