#include "sections/callers.h"

#include <gtest/gtest.h>

#include "styles_for_tests.h"

#include "ansi.h"

#include "page_lines.h"

namespace {

DayStats WorkedExampleToday() {
    DayStats today;
    today.callsBySpeed = {3, 5, 12, 1, 7};
    today.uploadK = 640;
    today.downloadK = 1600;
    return today;
}

const char* const kNames[] = {"Alpha User", "Bravo User", "Charlie User", "Delta User",
                              "Echo User"};

LastCallers Callers(int count) {
    LastCallers callers;
    callers.count = count;
    for (int i = 0; i < count && i < kShownCallers; ++i) callers.first[i] = {1201 + i, kNames[i]};
    return callers;
}

std::vector<std::string> Block(int code, const DayStats& today, const LastCallers& callers) {
    Page page{StyleForCode(code), {}};
    WriteCallersBlock(page, today, callers);
    return PageLines(page.bytes);
}

TEST(CallersBlock, WorkedExample) {
    EXPECT_EQ(Block(4, WorkedExampleToday(), Callers(5)),
              (std::vector<std::string>{"Callers  300:   3      Last Users:  1204 - Delta User",
                                        "Today-28 1200:  5  Today's Upload   1203 - Charlie User",
                                        "         2400: 12  Download Ratio   1202 - Bravo User",
                                        "         9600:  7   1.00 : 2.50 k   1201 - Alpha User"}));
}

TEST(CallersBlock, NoCallersYet) {
    EXPECT_EQ(Block(4, WorkedExampleToday(), Callers(0)),
              (std::vector<std::string>{
                  "Callers  300:   3      Last Users: No users logged in so far today.",
                  "Today-28 1200:  5  Today's Upload  ", "         2400: 12  Download Ratio  ",
                  "         9600:  7   1.00 : 2.50 k  "}));
}

TEST(CallersBlock, NewestOfTheFirstFourRecordsFirst) {
    struct Case {
        int count;
        std::vector<std::string> entries;  // what follows the fixed part of each line
    };
    const Case cases[] = {
        {1, {" 1201 - Alpha User", "", "", ""}},
        {3, {" 1203 - Charlie User", " 1202 - Bravo User", " 1201 - Alpha User", ""}},
        {4,
         {" 1204 - Delta User", " 1203 - Charlie User", " 1202 - Bravo User",
          " 1201 - Alpha User"}},
        {10,
         {" 1204 - Delta User", " 1203 - Charlie User", " 1202 - Bravo User",
          " 1201 - Alpha User"}},
        {70000,
         {" 1204 - Delta User", " 1203 - Charlie User", " 1202 - Bravo User",
          " 1201 - Alpha User"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = Block(4, WorkedExampleToday(), Callers(c.count));
        ASSERT_EQ(lines.size(), 4u);
        for (int line = 0; line < 4; ++line)
            EXPECT_EQ(lines[line].substr(35), c.entries[line])
                << c.count << " records, line " << line;
    }
}

TEST(TransferRatio, UploadSideFirst) {
    struct Case {
        std::int32_t uploadK, downloadK;
        const char* shown;
    };
    const Case cases[] = {{0, 0, "   1.00 : 0.00 k  "},      {0, 500, "   0.00 : 1.00 k  "},
                          {200, 0, "   1.00 : 0.00 k  "},    {300, 100, "   1.00 : 0.33 k  "},
                          {640, 1600, "   1.00 : 2.50 k  "}, {1, 250, "   1.00 :250.00 k  "},
                          {-4, 10, "   1.00 :-2.50 k  "}};
    for (const Case& c : cases) {
        DayStats today = WorkedExampleToday();
        today.uploadK = c.uploadK;
        today.downloadK = c.downloadK;
        std::string line = Block(4, today, Callers(0))[3];
        EXPECT_EQ(line.substr(17), c.shown) << c.uploadK << ":" << c.downloadK;
    }
}

TEST(CallersBlock, WideValuesPushTheLineRight) {
    DayStats today = WorkedExampleToday();
    today.callsBySpeed = {1000, 32767, 32767, 32767, 32767};  // a total past 16 bits
    LastCallers callers = Callers(1);
    callers.first[0].number = 123456;
    std::vector<std::string> lines = Block(4, today, callers);
    EXPECT_EQ(lines[0], "Callers  300: 1000      Last Users: 123456 - Alpha User");
    EXPECT_EQ(lines[1], "Today-132068 1200:32767  Today's Upload  ");
}

TEST(CallersBlock, CallerNamesLoseTheirControlBytes) {
    LastCallers callers = Callers(2);
    callers.first[1].userName = "\x1b[2J\x1b[31mMallory\x07\r\n\xAE";
    callers.first[0].userName = "";
    for (const PageStyle& style : kStyles) {
        int code = style.code;
        std::string red = style.ansi ? Ansi(4) : "";
        std::string line = Block(code, WorkedExampleToday(), callers)[0];
        std::string expectedEnd = " - " + red + "[2J[31mMallory\xAE";
        ASSERT_GE(line.size(), expectedEnd.size());
        EXPECT_EQ(line.substr(line.size() - expectedEnd.size()), expectedEnd) << "code " << code;
    }
    std::vector<std::string> plain = Block(4, WorkedExampleToday(), callers);
    EXPECT_EQ(plain[1].substr(35), " 1201 - ");  // an empty name ends after the dash
}

TEST(CallersBlock, ColorsInTheAnsiCodes) {
    const std::string magenta = Ansi(5), yellow = Ansi(14), lightRed = Ansi(12), red = Ansi(4),
                      lightMagenta = Ansi(13), cyan = Ansi(3), lightBlue = Ansi(9);
    std::vector<std::string> lines = Block(2, WorkedExampleToday(), Callers(4));
    EXPECT_EQ(lines[0], lightMagenta + "Callers  " + magenta + "300: " + yellow + "  3" + cyan +
                            "      Last Users: " + lightRed + " 1204" + yellow + " - " + red +
                            "Delta User");
    EXPECT_EQ(lines[1], lightMagenta + "Today-" + yellow + "28 " + magenta + "1200:" + yellow +
                            "  5" + lightBlue + "  Today's Upload  " + lightRed + " 1203" + yellow +
                            " - " + red + "Charlie User");
    EXPECT_EQ(lines[3], magenta + "         9600:" + yellow + "  7" + yellow +
                            "   1.00 : 2.50 k  " + lightRed + " 1201" + yellow + " - " + red +
                            "Alpha User");
}

}  // namespace
