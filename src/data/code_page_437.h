#pragma once

#include <string>
#include <string_view>

// The board's DOS software keeps its texts in code page 437. Where a host names files in
// characters rather than bytes, a path the board stored is read as these characters.
std::string Utf8FromCodePage437(std::string_view bytes);
