#pragma once

#include "style/page.h"

// The week table's graphic elements, in code page 437 or in plain ASCII as the mode says,
// each with its own colours.
void WriteSeparator(Page& page);  // blue bar, then light cyan for the text after it
void WriteRule(Page& page);       // the 79-column blue rule and its line end
void WriteMarker(Page& page);     // the red above-average marker

// The marker's character in the page's character set.
char MarkerChar(const BulletinMode& mode);
