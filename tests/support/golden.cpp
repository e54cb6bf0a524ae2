#include "golden.h"

#include <stdexcept>
#include <string>

#include "board_fixture.h"

namespace {

// The colours, written out from the palette table rather than computed.
const char* const kColour[16] = {
    "\x1b[0m\x1b[30m", "\x1b[0m\x1b[34m", "\x1b[0m\x1b[32m", "\x1b[0m\x1b[36m",
    "\x1b[0m\x1b[31m", "\x1b[0m\x1b[35m", "\x1b[0m\x1b[33m", "\x1b[0m\x1b[37m",
    "\x1b[1m\x1b[30m", "\x1b[1m\x1b[34m", "\x1b[1m\x1b[32m", "\x1b[1m\x1b[36m",
    "\x1b[1m\x1b[31m", "\x1b[1m\x1b[35m", "\x1b[1m\x1b[33m", "\x1b[1m\x1b[37m"};

char HexByte(std::string_view hex) {
    return static_cast<char>(std::stoi(std::string(hex), nullptr, 16));
}

std::string ExpandToken(std::string_view token) {
    if (token == "blink") return "\x1b[5m";
    if (token == "off") return "\x1b[0m";
    if (token.size() > 4 && token[0] == 'x' && token[3] == '*')
        return std::string(std::stoul(std::string(token.substr(4))), HexByte(token.substr(1, 2)));
    int colour = std::stoi(std::string(token));
    if (colour < 0 || colour > 15) throw std::invalid_argument("bad colour token");
    return kColour[colour];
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
        notation.remove_prefix(end == std::string_view::npos ? notation.size() : end + 1);
    }
    return page;
}

std::string ReadGolden(const std::string& name) {
    return ExpandGolden(ReadFileBytes(std::string(VANTLE_TEST_DIR) + "/golden/" + name));
}
