// The command line: a style's code is accepted exactly when a style has it, however
// it is written (spaces before it, a plus sign, leading zeros, "$" and hex digits).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/command_line.h"

namespace {

// The one-digit code `text` is a way of writing, worked out without parsing a number; 0
// when it writes none.
int CodeWrittenAs(const std::string& text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos) return 0;
    if (text[at] == '+') ++at;
    if (at < text.size() && text[at] == '$') ++at;
    while (at < text.size() && text[at] == '0') ++at;
    bool one = at + 1 == text.size() && text[at] >= '1' && text[at] <= '9';
    return one && FindStyle(text[at] - '0') != nullptr ? text[at] - '0' : 0;
}

void Require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    int expected = CodeWrittenAs(text);
    std::optional<int> parsed = ParseStyleCode(text);
    Require(parsed.value_or(0) == expected);
    CommandLine line = ParseCommandLine({text, "VANTLE.ANS"});
    Require((line.request == Request::MakeBulletin) == (expected != 0));
    if (expected != 0) {
        const PageStyle& style = *FindStyle(expected);
        Require(line.pages.size() == 1 && line.pages[0].style.code == expected);
        Require(line.pages[0].style.ansi == style.ansi &&
                line.pages[0].style.marker == style.marker && line.pages[0].style.bar == style.bar);
    }
    return 0;
}
