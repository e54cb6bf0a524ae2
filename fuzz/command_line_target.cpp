// The command line: the processing code is accepted exactly when it is 1 to 4, however
// it is written (spaces before it, a plus sign, leading zeros, "$" and hex digits).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/command_line.h"

namespace {

// Whether `text` is a way of writing 1, 2, 3 or 4, worked out without parsing a number.
int CodeWrittenAs(const std::string& text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos) return 0;
    if (text[at] == '+') ++at;
    if (at < text.size() && text[at] == '$') ++at;
    while (at < text.size() && text[at] == '0') ++at;
    bool one = at + 1 == text.size() && text[at] >= '1' && text[at] <= '4';
    return one ? text[at] - '0' : 0;
}

void Require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    int expected = CodeWrittenAs(text);
    std::optional<int> parsed = ParseProcessingCode(text);
    Require(parsed.value_or(0) == expected);
    CommandLine line = ParseCommandLine({text, "VANTLE.ANS"});
    Require((line.request == Request::MakeBulletin) == (expected != 0));
    if (expected != 0) {
        Require(line.mode.processingCode == expected);
        Require(line.mode.ansi == (expected <= 2));
        Require(line.mode.ibmGraphics == (expected % 2 == 1));
    }
    return 0;
}
