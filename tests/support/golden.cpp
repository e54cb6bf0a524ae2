/*
 * Turns golden notation into the bytes of a page. ReadGolden loads the text, ExpandGolden checks
 * and strips each line's closing $ and adds CR LF, and ExpandLine replaces the escapes, leaving
 * what stands in braces to ExpandToken.
 */
#include "golden.h"

#include <stdexcept>
#include <string>

#include "ansi.h"
#include "board_fixture.h"

namespace {

char HexByte(std::string_view hex) {
    return static_cast<char>(std::stoi(std::string(hex), nullptr, 16));
}

std::string ExpandToken(std::string_view token) {
    if (token == "blink") return kBlink;
    if (token == "off") return kOff;
    // In "xC4*10" the byte's digits stand at 1 and 2 and the count starts at 4, giving ten C4
    // bytes; any other token is read as a colour number.
    if (token.size() > 4 && token[0] == 'x' && token[3] == '*')
        return std::string(std::stoul(std::string(token.substr(4))), HexByte(token.substr(1, 2)));
    return Ansi(std::stoi(std::string(token)));
}

std::string ExpandLine(std::string_view line) {
    std::string bytes;
    for (std::size_t at = 0; at < line.size();) {
        if (line[at] == '{') {
            std::size_t close = line.find('}', at);
            bytes += ExpandToken(line.substr(at + 1, close - at - 1));
            at = close + 1;
        } else if (line.substr(at, 2) == "\\x") {
            bytes += HexByte(line.substr(at + 2, 2));
            at += 4;
        } else {
            bytes += line[at++];
        }
    }
    return bytes;
}

}  // namespace

std::string ExpandGolden(std::string_view notation) {
    std::string page;
    while (!notation.empty()) {
        std::size_t end = notation.find('\n');
        std::string_view line = notation.substr(0, end);
        if (line.empty() || line.back() != '$')
            throw std::invalid_argument("golden line without its closing $: " + std::string(line));
        page += ExpandLine(line.substr(0, line.size() - 1)) + "\r\n";
        // Without a last newline `end` is npos, and end + 1 would wrap to 0 and never finish the
        // loop.
        notation.remove_prefix(end == std::string_view::npos ? notation.size() : end + 1);
    }
    return page;
}

std::string ReadGolden(const std::string& name) {
    return ExpandGolden(ReadFileBytes(std::string(VANTLE_TEST_DIR) + "/golden/" + name));
}
