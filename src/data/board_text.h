#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Bytes 0 to 31: what a terminal may act on rather than show.
constexpr bool IsControlByte(char byte) { return static_cast<unsigned char>(byte) < 32; }

// Whether two names differ at most in ASCII case, as DOS compares them.
bool SameIgnoringCase(std::string_view one, std::string_view other);

// Board texts reach every caller's terminal, so bytes 0 to 31 are dropped from them: the
// first `capacity` bytes of 32 and above remain, in their order (bytes 128 to 255 stay).
std::string DropControlBytes(std::string_view text, std::size_t capacity);

// The board's name as the header shows it.
std::string CleanBoardName(std::string_view boardName);
