#pragma once

#include <string>
#include <string_view>

#include "style/styles.h"

// What a screen puts on the console: in colour on a terminal, as plain lines elsewhere.
struct Console {
    bool color = false;
    std::string text;
};

void ClearConsole(Console& console);
void SetConsoleColor(Console& console, PcColor n);
void WriteConsoleText(Console& console, std::string_view text);
void WriteConsoleLine(Console& console, std::string_view text = {});

// Writes what the console holds to standard error and empties it. Colour is switched off
// at the end so the shell gets its own back.
void ShowOnConsole(Console& console);
