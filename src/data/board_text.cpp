#include "data/board_text.h"

#include "data/record_layout.h"

std::string DropControlBytes(std::string_view text, std::size_t capacity) {
    std::string kept;
    for (char byte : text)
        if (!IsControlByte(byte) && kept.size() < capacity) kept += byte;
    return kept;
}

std::string CleanBoardName(std::string_view boardName) {
    return DropControlBytes(boardName, kBoardNameCapacity);
}

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameIgnoringCase(std::string_view one, std::string_view other) {
    if (one.size() != other.size()) return false;
    for (std::size_t at = 0; at < one.size(); ++at)
        if (AsciiLower(one[at]) != AsciiLower(other[at])) return false;
    return true;
}
