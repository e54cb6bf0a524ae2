#pragma once

#include <cstddef>

// A PC palette index, as the screens and the page name colours: 0 black, 1 blue, 2 green,
// 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8 dark grey, 9 light blue,
// 10 light green, 11 light cyan, 12 light red, 13 light magenta, 14 yellow, 15 white.
using PcColor = int;

// One style of the page, chosen on the command line by its code before anything is
// written (the usage screen calls the code the bulletin's processing code).
struct PageStyle {
    int code = 0;
    bool ansi = false;       // colour escape sequences
    char bar = '|';          // the week table's column separator
    char doubleLine = '=';   // the rule's plain stretches
    char crossing = '|';     // where the rule meets a column separator
    char marker = '*';       // beside a figure above the average
    const char* usage = "";  // the style as the usage screen lists it
    PcColor usageColor = 7;
};

// Every style, in code order: a new style is a new row here.
inline constexpr PageStyle kStyles[] = {
    {1, true, '\xB3', '\xCD', '\xD8', '\xAE', "ANSI with IBM graphics characters", 12},
    {2, true, '|', '=', '|', '*', "ANSI with no IBM graphics characters", 14},
    {3, false, '\xB3', '\xCD', '\xD8', '\xAE', "Ascii with IBM graphics characters", 11},
    {4, false, '|', '=', '|', '*', "Ascii with no IBM graphics characters", 7},
};
inline constexpr int kStyleCount = sizeof kStyles / sizeof kStyles[0];

// The style with that code; nullptr when no style has that code.
const PageStyle* FindStyle(int code);
