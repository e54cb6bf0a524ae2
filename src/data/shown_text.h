#pragma once

#include <string>
#include <string_view>

// How a text's bytes are read when it is shown.
enum class TextKind {
    Board,  // a board's text, in code page 437: shown byte by byte, printable ASCII as it is
    Host,   // the host's names and words, in UTF-8: its characters shown as they are
};

// Whether the text is shown between double quotes, which a '"' of its own would end.
enum class Quotes { None, Double };

// Any text as the report lines and vantle-board show it: on one line, with nothing a
// terminal would act on, and never alike for two different texts. Every backslash of the
// text is written twice, so that a single one always starts an escape: \r, \n, \t, or \x
// and two hex digits for one byte. Escaped are the bytes 0 to 31, 127 and 128 to 159, both
// bytes of the UTF-8 forms of U+0080 to U+009F (C2 80 to C2 9F), every other byte that is
// not printable ASCII or part of a character of `kind`, and '"' between double quotes.
std::string ShownText(std::string_view text, TextKind kind, Quotes quotes = Quotes::None);
