#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "style/page.h"

// Every visible byte of the page comes through these. A value shorter than its field is
// preceded by spaces; a longer one is written whole and pushes the rest of its line right.
void WriteText(Page& page, std::string_view text, int width = 0);
void WriteChar(Page& page, char byte, int width = 0);
void WriteInt(Page& page, std::int64_t value, int width = 0);
void WriteReal(Page& page, double value, int width, int decimals);
void WriteLineEnd(Page& page);
// At least one space, even for a count of 0 or below.
void WriteSpaces(Page& page, int count);

// The fixed-notation text of a real: its first twelve significant digits, truncated, then
// rounded half away from zero to `decimals` places but to no more than eleven digits.
std::string FormatReal(double value, int decimals);
