#pragma once

#include <string>
#include <string_view>

#include "style/colour.h"

// What a screen puts on the console: in colour on a terminal, as plain lines elsewhere.
struct Console {
    bool colour = false;
    std::string text;
};

void ClearConsole(Console& console);
void SetConsoleColor(Console& console, PcColor n);
void WriteConsoleText(Console& console, std::string_view text);
void WriteConsoleLine(Console& console, std::string_view text = {});

// Colour only on a terminal, and never when NO_COLOR is set to anything.
bool ConsoleWantsColour();

// Writes what the console holds to standard error and empties it; a failed write ends
// the run. Colour is switched off at the end so the shell gets its own back.
void ShowOnConsole(Console& console);
