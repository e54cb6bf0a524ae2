/*
 * Turns the arguments into one request, with pairs of style code and name becoming pages in the
 * order given. ParseStyleCode returns only codes that FindStyle knows, which is why
 * ParseCommandLine can dereference the style unchecked. Malformed arguments yield a default
 * CommandLine: BadCommandLine and no pages.
 */
#include "app/command_line.h"

#include "host/bulletin_file.h"

#include <algorithm>
#include <cctype>

namespace {

int DigitValue(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    int letter = std::tolower(static_cast<unsigned char>(c));
    if (base == 16 && letter >= 'a' && letter <= 'f') return letter - 'a' + 10;
    // No digit in this base: 'a' is 10 in base 16 but -1 in base 10.
    return -1;
}

}  // namespace

std::optional<int> ParseStyleCode(std::string_view text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) return std::nullopt;
    bool negative = text[at] == '-';
    if (text[at] == '+' || text[at] == '-') ++at;
    int base = 10;
    if (at < text.size() && text[at] == '$') {
        base = 16;
        ++at;
    }
    // A sign or "$" with nothing after it is no number.
    if (at == text.size()) return std::nullopt;
    // A number above every style's code is out of range however large, so it is held there.
    constexpr int kAboveEveryCode = kStyles[kStyleCount - 1].code + 1;
    int value = 0;
    for (; at < text.size(); ++at) {
        int digit = DigitValue(text[at], base);
        if (digit < 0) return std::nullopt;
        // Capped at each digit, so a long number can neither overflow nor come back down to a
        // valid code.
        value = std::min(value * base + digit, kAboveEveryCode);
    }
    if (negative || FindStyle(value) == nullptr) return std::nullopt;
    return value;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, Host host) {
    if (arguments.size() == 1 &&
        (arguments[0] == "--help" || arguments[0] == "-h" ||
         (host == Host::Windows && arguments[0] == "/?")))
        return {Request::ShowHelp, {}};
    if (arguments.size() == 1 && arguments[0] == "--version") return {Request::ShowVersion, {}};
    if (arguments.empty() || arguments.size() % 2 != 0 ||
        arguments.size() > 2 * kMostBulletins)
        return {};
    CommandLine line{Request::MakeBulletin, {}};
    for (std::size_t at = 0; at < arguments.size(); at += 2) {
        std::optional<int> code = ParseStyleCode(arguments[at]);
        // One bad pair discards the pages already gathered.
        if (!code || arguments[at + 1].empty()) return {};
        line.pages.push_back({*FindStyle(*code), arguments[at + 1]});
    }
    return line;
}
