#include "app/console.h"

#include "host/console.h"
#include "style/color.h"

void ClearConsole(Console& console) {
    // Attributes off first, so the screen is cleared in the colours it started with.
    if (console.color) console.text += "\x1b[0m\x1b[2J\x1b[H";
}

void SetConsoleColor(Console& console, PcColor n) {
    if (console.color) console.text += ColorSequence(n);
}

void WriteConsoleText(Console& console, std::string_view text) { console.text += text; }

void WriteConsoleLine(Console& console, std::string_view text) {
    console.text += text;
    console.text += '\n';
}

void ShowOnConsole(Console& console) {
    if (console.color && !console.text.empty()) console.text += "\x1b[0m";
    WriteStandardError(console.text);
    console.text.clear();
}
