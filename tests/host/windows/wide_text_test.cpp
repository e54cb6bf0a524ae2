#include "data/code_page_437.h"
#include "host/windows/wide_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "host/windows/arguments.h"

namespace {

TEST(WideText, UnicodeNamesGoBothWays) {
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"VANTLE.ANS", L"VANTLE.ANS"},
        {"", L""},
        {"Bulletin \xC3\xBC", L"Bulletin \u00FC"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", L"\u65E5\u672C"},
        {"\xF0\x9F\x93\x9E", L"\U0001F4DE"},  // beyond 16 bits: two UTF-16 units
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Widen(c.utf8), c.wide) << c.utf8;
        EXPECT_EQ(Narrow(c.wide), c.utf8) << c.utf8;
    }
}

TEST(WideText, BrokenTextGetsTheReplacementCharacter) {
    EXPECT_EQ(Widen("a\xFF"
                    "b"),
              L"a\uFFFDb");
    EXPECT_EQ(Narrow(std::wstring{L'a', wchar_t(0xD800), L'b'}),
              "a\xEF\xBF\xBD"
              "b");
}

// The board's stored paths are read as Windows reads code page 437, byte for byte.
TEST(WideText, CodePage437IsWindowsOwn) {
    for (int byte = 0; byte < 256; ++byte) {
        char text = static_cast<char>(byte);
        wchar_t wide[2] = {};
        ASSERT_EQ(MultiByteToWideChar(437, 0, &text, 1, wide, 2), 1) << byte;
        EXPECT_EQ(Utf8FromCodePage437(std::string_view(&text, 1)), Narrow(std::wstring_view(wide, 1)))
            << byte;
    }
}

TEST(Arguments, SplitAsTheRuntimeSplitsThemAndInUtf8) {
    struct Case {
        const wchar_t* commandLine;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {L"C:\\BBS\\vantle.exe 1 \"Bulletin \u00FC.ANS\"",
         {"C:\\BBS\\vantle.exe", "1", "Bulletin \xC3\xBC.ANS"}},
        {L"\"C:\\Program Files\\vantle.exe\" 3   VANTLE.ANS",
         {"C:\\Program Files\\vantle.exe", "3", "VANTLE.ANS"}},
        {L"vantle.exe \"\" \\\\board\\bbs\\", {"vantle.exe", "", "\\\\board\\bbs\\"}},
        {L"vantle.exe \"a \\\"quoted\\\" name\"", {"vantle.exe", "a \"quoted\" name"}},
        {L"vantle.exe \u65E5\u672C \U0001F4DE",
         {"vantle.exe", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x93\x9E"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ArgumentsInUtf8(c.commandLine), c.arguments);
}

}  // namespace
