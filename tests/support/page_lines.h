#pragma once

#include <string>
#include <vector>

#include "style/styles.h"

// A page's lines without their CR LF; a page that does not end in CR LF gets a last line
// "<unterminated: ...>" so that the comparison fails visibly.
std::vector<std::string> PageLines(const std::string& page);

// A line of a plain ASCII page (style 4) as `style` draws it: a rule's "=" and "|" become
// its double line and crossings; elsewhere "|" is its bar and "*" its marker.
std::string WithGlyphs(std::string plainLine, const PageStyle& style);
