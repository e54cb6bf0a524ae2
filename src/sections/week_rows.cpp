#include "sections/week_rows.h"

#include "data/board_text.h"
#include "style/color.h"
#include "style/fields.h"
#include "style/graphics.h"

namespace {

// Every day value is followed by one slot: the marker when it beats the average row.
void WriteMarkerSlot(Page& page, bool aboveAverage) {
    if (aboveAverage)
        WriteMarker(page);
    else
        WriteChar(page, ' ');
}

void WriteDayCount(Page& page, PcColor color, std::int64_t value, int width, std::int64_t average) {
    SetColor(page, color);
    WriteInt(page, value, width);
    WriteMarkerSlot(page, value > average);
}

void WriteRowLabel(Page& page, const WeekRow& row) {
    SetColor(page, 14);
    WriteText(page, row.date, 8);
}

// A control byte in a stored date would reach every caller's terminal: it is shown as a
// space, so the table keeps its columns.
void WritePositions(Page& page, const WeekRow& row, std::size_t first, std::size_t count) {
    for (std::size_t position = first; position < first + count; ++position) {
        char byte = position < row.date.size() ? row.date[position] : ' ';
        WriteChar(page, IsControlByte(byte) ? ' ' : byte);
    }
}

// All eight stored positions, whatever else they hold: a date shaped MM/DD/YY shows its
// digits in white and its separators in yellow.
void WriteColoredDate(Page& page, const WeekRow& row) {
    SetColor(page, 15);
    WritePositions(page, row, 0, 2);
    SetColor(page, 14);
    WritePositions(page, row, 2, 1);
    SetColor(page, 15);
    WritePositions(page, row, 3, 2);
    SetColor(page, 14);
    WritePositions(page, row, 5, 1);
    SetColor(page, 15);
    WritePositions(page, row, 6, 2);
}

void WriteDayRow(Page& page, const WeekTable& table, const WeekFigures& figures, int row) {
    const WeekRow& day = table[row];
    const WeekRow& average = table[kAverageRow];
    if (row == kTodayRow)
        WriteRowLabel(page, day);
    else
        WriteColoredDate(page, day);
    WriteDayCount(page, 10, day.minutesActive, 6, average.minutesActive);
    WriteDayCount(page, 11, day.calls, 4, average.calls);

    SetColor(page, 11);
    WriteReal(page, figures[row].activePercent, 5, 1);
    WriteChar(page, '%');
    WriteMarkerSlot(page, figures[row].activePercent > figures[kAverageRow].activePercent);

    SetColor(page, 3);
    if (day.newUsers > 0) SetColor(page, 14);
    WriteInt(page, day.newUsers, 4);
    WriteMarkerSlot(page, day.newUsers > average.newUsers);

    WriteDayCount(page, 9, figures[row].minutesPerCall, 4, figures[kAverageRow].minutesPerCall);
    WriteDayCount(page, 13, day.publicPosts, 4, average.publicPosts);
    WriteDayCount(page, 13, day.privatePosts, 4, average.privatePosts);
    WriteDayCount(page, 13, day.netMail, 4, average.netMail);

    // Errors blink in light red; the reset after them comes whether or not they blinked.
    SetColor(page, 4);
    if (day.errors > 0) {
        SetColor(page, 12);
        BlinkOn(page);
    }
    WriteInt(page, day.errors, 4);
    AttributesOff(page);
    WriteMarkerSlot(page, day.errors > average.errors);

    WriteDayCount(page, 10, day.uploads, 4, average.uploads);
    WriteDayCount(page, 10, day.uploadK, 5, average.uploadK);
    WriteDayCount(page, 10, day.downloads, 4, average.downloads);
    WriteDayCount(page, 10, day.downloadK, 5, average.downloadK);
    WriteLineEnd(page);
}

void WriteSummaryCount(Page& page, PcColor color, std::int64_t value, int width) {
    SetColor(page, color);
    WriteInt(page, value, width);
}

// No marker slots here: each field after the minutes takes the slot's column instead.
void WriteSummaryRow(Page& page, const WeekRow& row, const RowFigures& figures) {
    WriteRowLabel(page, row);
    WriteSummaryCount(page, 10, row.minutesActive, 6);
    WriteSummaryCount(page, 11, row.calls, 5);
    SetColor(page, 11);
    WriteReal(page, figures.activePercent, 6, 1);
    WriteChar(page, '%');
    WriteSummaryCount(page, 3, row.newUsers, 5);
    WriteSummaryCount(page, 9, figures.minutesPerCall, 5);
    WriteSummaryCount(page, 13, row.publicPosts, 5);
    WriteSummaryCount(page, 13, row.privatePosts, 5);
    WriteSummaryCount(page, 13, row.netMail, 5);
    WriteSummaryCount(page, 4, row.errors, 5);
    WriteSummaryCount(page, 10, row.uploads, 5);
    WriteSummaryCount(page, 10, row.uploadK, 6);
    WriteSummaryCount(page, 10, row.downloads, 5);
    WriteSummaryCount(page, 10, row.downloadK, 6);
    WriteLineEnd(page);
}

void WriteLegend(Page& page) {
    SetColor(page, 4);
    WriteChar(page, page.style.marker, 33);
    WriteText(page, " = Above Average Stats");
    AttributesOff(page);
    WriteLineEnd(page);
}

}  // namespace

void WriteWeekRows(Page& page, const WeekTable& table) {
    WeekFigures figures = ComputeRowFigures(table);
    for (int row = kTodayRow; row < kAverageRow; ++row) WriteDayRow(page, table, figures, row);
    WriteRule(page);
    WriteSummaryRow(page, table[kAverageRow], figures[kAverageRow]);
    WriteSummaryRow(page, table[kTotalRow], figures[kTotalRow]);
    WriteRule(page);
    WriteLegend(page);
}
