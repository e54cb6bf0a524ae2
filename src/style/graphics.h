#pragma once

#include "style/page.h"

// The week table's graphic elements, in the glyphs of the page's style, each with its own
// colours.
void WriteSeparator(Page& page);  // blue bar, then light cyan for the text after it
void WriteRule(Page& page);       // the 79-column blue rule and its line end
void WriteMarker(Page& page);     // the red above-average marker
