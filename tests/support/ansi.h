#pragma once

#include <string>

// The escape sequences a page holds, written out from the palette table rather than
// computed, so that a test does not repeat the code it checks.
std::string Ansi(int color);  // colour n's two sequences
inline const std::string kBlink = "\x1b[5m";
inline const std::string kOff = "\x1b[0m";
