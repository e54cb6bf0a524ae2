#pragma once

#include <string>
#include <vector>

// A page's lines without their CR LF; a page that does not end in CR LF gets a last line
// "<unterminated: ...>" so that the comparison fails visibly.
std::vector<std::string> PageLines(const std::string& page);
