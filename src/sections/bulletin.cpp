#include "sections/bulletin.h"

#include "data/week_table.h"
#include "sections/callers.h"
#include "sections/header.h"
#include "sections/week_heading.h"
#include "sections/week_rows.h"
#include "style/fields.h"

std::string BuildBulletin(const PageStyle& style, const BoardData& board,
                          const ClockReading& clock) {
    Page page{style, {}};
    WriteHeaderBlock(page, board.status.boardName, clock);
    WriteCallersBlock(page, board.status.today, board.callers);
    WriteLineEnd(page);
    WriteWeekHeading(page);
    WriteWeekRows(page, BuildWeekTable(board.status.today, board.history));
    return page.bytes;
}
