#pragma once

#include <string>

#include "data/last_callers.h"
#include "data/record_layout.h"
#include "data/week_table.h"
#include "sections/header.h"
#include "style/page.h"

// Everything the page shows, as read from the board.
struct BoardData {
    StatusRecord status;  // with its board name already cleaned
    LastCallers callers;
    History history;
};

// The whole page, in the mode's style: header, callers, an empty line, the week table.
std::string BuildBulletin(const BulletinMode& mode, const BoardData& board,
                          const ClockReading& clock);
