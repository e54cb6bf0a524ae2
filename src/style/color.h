#pragma once

#include <string>

#include "style/page.h"

// The two SGR sequences that select colour n as foreground; empty outside 0 to 15.
std::string ColorSequence(PcColor n);

// These write nothing unless the page's style is ANSI.
void SetColor(Page& page, PcColor n);
void BlinkOn(Page& page);
void AttributesOff(Page& page);
