#include "data/board_text.h"

#include <gtest/gtest.h>

namespace {

struct CleanCase {
    const char* what;
    std::string stored;
    std::string cleaned;
};

TEST(CleanBoardName, DropsControlBytesAndKeepsTheRest) {
    std::string eighty(80, 'n');
    std::string seventyWithTen;
    for (int i = 0; i < 80; ++i)
        seventyWithTen += i % 8 == 3 ? static_cast<char>(i % 32) : static_cast<char>('A' + i % 26);
    std::string seventy;
    for (char c : seventyWithTen)
        if (static_cast<unsigned char>(c) >= 32) seventy += c;
    ASSERT_EQ(seventy.size(), 70u);
    const CleanCase cases[] = {
        {"bell, CR and LF",
         std::string("Main\x07"
                     "Board\r\n"),
         "MainBoard"},
        {"80 printable bytes stay", eighty, eighty},
        {"ten control bytes in 80", seventyWithTen, seventy},
        {"high bytes stay", "\x80\xAE\xFF Board", "\x80\xAE\xFF Board"},
        {"spaces stay, leading and trailing", "  Board  ", "  Board  "},
        {"escape and NUL go", std::string("\x1b[31mRed\0", 10), "[31mRed"},
        {"empty stays empty", "", ""},
    };
    for (const CleanCase& c : cases) EXPECT_EQ(CleanBoardName(c.stored), c.cleaned) << c.what;
}

TEST(DropControlBytes, KeepsAtMostTheCapacity) {
    EXPECT_EQ(DropControlBytes("\x01"
                               "abcdef",
                               3),
              "abc");
    EXPECT_EQ(CleanBoardName(std::string(100, 'x')), std::string(80, 'x'));
}

}  // namespace
