#pragma once

#include <string>

#include "style/page.h"

// An index into the PC text palette: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, 8 dark grey, 9 light blue, 10 light green, 11 light cyan,
// 12 light red, 13 light magenta, 14 yellow, 15 white.
using PcColor = int;

// The two SGR sequences that select colour n as foreground; empty outside 0 to 15.
std::string ColorSequence(PcColor n);

// These write nothing unless the page's mode is ANSI.
void SetColor(Page& page, PcColor n);
void BlinkOn(Page& page);
void AttributesOff(Page& page);
