#include "data/shown_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Mode {
    TextKind kind;
    Quotes quotes;
};
const Mode kModes[] = {{TextKind::Host, Quotes::None},
                       {TextKind::Host, Quotes::Double},
                       {TextKind::Board, Quotes::None},
                       {TextKind::Board, Quotes::Double}};

std::string Described(const Mode& mode) {
    return std::string(mode.kind == TextKind::Host ? "host" : "board") +
           (mode.quotes == Quotes::Double ? ", quoted" : "");
}

struct FormCase {
    std::string text;
    TextKind kind;
    Quotes quotes;
    std::string shown;
};

TEST(ShownText, WritesEachByteAsItsRuleSays) {
    const TextKind host = TextKind::Host, board = TextKind::Board;
    const Quotes none = Quotes::None, quoted = Quotes::Double;
    const FormCase cases[] = {
        {"DATA/Laston.Dat", host, none, "DATA/Laston.Dat"},
        {"a\rb\nc\td", host, none, "a\\rb\\nc\\td"},
        {std::string("x\0y", 3), host, none, "x\\x00y"},
        {"\x1b[2J\x7f\x1f ", host, none, "\\x1b[2J\\x7f\\x1f "},
        // Every backslash of the text is doubled, whatever follows it.
        {"C:\\BBS\\DATA\\", host, none, "C:\\\\BBS\\\\DATA\\\\"},
        {"\\x41\\\\", host, none, "\\\\x41\\\\\\\\"},
        // The 8-bit controls, as bytes and as UTF-8, and the first character after them.
        {"\x80\x9b\x9f", host, none, "\\x80\\x9b\\x9f"},
        {"\xC2\x80\xC2\x9B"
         "2J\xC2\x9F",
         host, none, "\\xc2\\x80\\xc2\\x9b2J\\xc2\\x9f"},
        {"\xC2\xA0", host, none, "\xC2\xA0"},
        // A host's characters stay; bytes that begin none are escaped.
        {"Br\xC3\xA4u \xE2\x82\xAC \xF0\x9F\x93\x9E", host, none,
         "Br\xC3\xA4u \xE2\x82\xAC \xF0\x9F\x93\x9E"},
        {"\xAE\xFF\xC3", host, none, "\\xae\\xff\\xc3"},
        {"\xC0\xAF\xED\xA0\x80", host, none, "\\xc0\\xaf\\xed\\xa0\\x80"},  // overlong, surrogate
        // A board's text is code page 437: only printable ASCII stays.
        {"Br\xC3\xA4u \x84\xDB", board, none, "Br\\xc3\\xa4u \\x84\\xdb"},
        {"A\\\xDB", board, quoted, "\"A\\\\\\xdb\""},
        // Between quotes a quote is escaped; elsewhere it is plain text.
        {"say \"hi\"", host, quoted, "\"say \\x22hi\\x22\""},
        {"say \"hi\"", host, none, "say \"hi\""},
        {"", board, quoted, "\"\""},
        {"", host, none, ""},
    };
    for (const FormCase& c : cases)
        EXPECT_EQ(ShownText(c.text, c.kind, c.quotes), c.shown) << c.shown;
}

// Texts that once printed alike, or would if a backslash of the text were left single.
TEST(ShownText, PairsThatMustPrintDifferently) {
    const struct {
        std::string one;
        std::string other;
    } pairs[] = {
        {"A\\\xDB", "A\\xDB"},                                    // vantle-board's board names
        {"C:\\BBS\\x01\\Laston.Dat", "C:\\BBS\x01\\Laston.Dat"},  // a directory named x01
        {"DATA/\\x1b/", "DATA/\x1b/"},
        {"\\", "\\\\"},
        {"\r", "\\r"},
        {"\xC2\x9B", "\\xc2\\x9b"},
        {"\xC2\x9B", "\\xC2\\x9B"},
        {"\"", "\\x22"},
        {std::string("\0", 1), "\\x00"},
    };
    for (const auto& pair : pairs)
        for (const Mode& mode : kModes)
            EXPECT_NE(ShownText(pair.one, mode.kind, mode.quotes),
                      ShownText(pair.other, mode.kind, mode.quotes))
                << Described(mode) << ": " << ShownText(pair.one, TextKind::Board);
}

// Every text of up to four bytes from those that escapes are made of, and those escaped:
// no two of them print alike.
TEST(ShownText, NoTwoShortTextsPrintAlike) {
    const std::string alphabet("\\x0r\"\r\0\xC2\x9B", 9);
    std::vector<std::string> texts = {""};
    for (std::size_t from = 0, length = 1; length <= 4; ++length) {
        std::size_t to = texts.size();
        for (std::size_t at = from; at < to; ++at)
            for (char byte : alphabet) texts.push_back(texts[at] + byte);
        from = to;
    }
    for (const Mode& mode : kModes) {
        std::map<std::string, std::string> seen;
        for (const std::string& text : texts) {
            auto [where, fresh] = seen.emplace(ShownText(text, mode.kind, mode.quotes), text);
            EXPECT_TRUE(fresh) << Described(mode) << ": " << ShownText(text, TextKind::Board)
                               << " prints as " << ShownText(where->second, TextKind::Board);
        }
    }
}

// No byte pair at all leaves a control for the terminal: a board's text comes out as
// printable ASCII, a host's without a control byte or the UTF-8 form of one.
TEST(ShownText, LeavesNoControlForTheTerminal) {
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            std::string text{static_cast<char>(first), static_cast<char>(second)};
            for (unsigned char byte : ShownText(text, TextKind::Board))
                ASSERT_TRUE(byte >= 32 && byte < 127) << first << " " << second;
            std::string host = ShownText(text, TextKind::Host);
            for (std::size_t at = 0; at < host.size(); ++at) {
                auto byte = static_cast<unsigned char>(host[at]);
                auto next = at + 1 < host.size() ? static_cast<unsigned char>(host[at + 1]) : 0;
                ASSERT_TRUE(byte >= 32 && byte != 127) << first << " " << second;
                ASSERT_FALSE(byte == 0xC2 && next >= 0x80 && next < 0xA0) << first << " " << second;
            }
        }
    }
    // A byte of 128 or more is never a character alone.
    for (int byte = 128; byte < 256; ++byte)
        EXPECT_EQ(ShownText(std::string(1, static_cast<char>(byte)), TextKind::Host).size(), 4u);
}

}  // namespace
