#include "data/board_text.h"

#include "data/record_layout.h"

std::string DropControlBytes(std::string_view text, std::size_t capacity) {
    std::string kept;
    for (char byte : text)
        if (static_cast<unsigned char>(byte) >= 32 && kept.size() < capacity) kept += byte;
    return kept;
}

std::string CleanBoardName(std::string_view boardName) {
    return DropControlBytes(boardName, kBoardNameCapacity);
}
