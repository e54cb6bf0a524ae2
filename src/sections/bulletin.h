#pragma once

#include <string>

#include "data/clock_reading.h"
#include "data/history.h"
#include "data/last_callers.h"
#include "data/record_layout.h"
#include "style/page.h"

// Everything the page shows, as read from the board.
struct BoardData {
    StatusRecord status;
    LastCallers callers;
    History history;
};

// The whole page, in its style: header, callers, an empty line, the week table.
std::string BuildBulletin(const PageStyle& style, const BoardData& board,
                          const ClockReading& clock);
