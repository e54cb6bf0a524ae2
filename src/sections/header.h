#pragma once

#include <string_view>

#include "style/page.h"

// One reading of the local clock: the date and the time belong to the same instant.
struct ClockReading {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The title line, the clock line with the board's name centred, and an empty line.
void WriteHeaderBlock(Page& page, std::string_view boardName, const ClockReading& clock);
