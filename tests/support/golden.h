#pragma once

#include <string>
#include <string_view>

// Golden pages are written in a notation that a reader can check against the rules:
// each line of the file is one page line and ends with "$" (the CR LF is implied);
// {N} stands for colour N's two escape sequences, {blink} and {off} for ESC [5m and
// ESC [0m, {xHH*N} for byte HH repeated N times, \xHH for one byte.
std::string ExpandGolden(std::string_view notation);
std::string ReadGolden(const std::string& name);  // from tests/golden/
