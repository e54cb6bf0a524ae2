#include "sections/callers.h"

#include <algorithm>

#include "data/board_text.h"
#include "style/color.h"
#include "style/fields.h"

namespace {

void WriteCallerEntry(Page& page, const LastCaller& caller) {
    SetColor(page, 12);
    WriteInt(page, caller.number, 5);
    SetColor(page, 14);
    WriteText(page, " - ");
    SetColor(page, 4);
    // Callers choose their names, and every other caller's terminal shows them.
    WriteText(page, DropControlBytes(caller.userName, kUserNameCapacity));
}

// Line `line` (0 to 3) shows record k - line, where k is the number of records shown.
void WriteEntryForLine(Page& page, const LastCallers& callers, int line) {
    int shown = static_cast<int>(std::min<std::int64_t>(callers.count, kShownCallers));
    if (shown - line >= 1) WriteCallerEntry(page, callers.first[shown - line - 1]);
}

void WriteSpeedCount(Page& page, std::int16_t count) {
    SetColor(page, 14);
    WriteInt(page, count, 3);
}

std::int64_t TotalCalls(const DayStats& today) {
    std::int64_t total = 0;
    for (std::int16_t count : today.callsBySpeed) total += count;
    return total;
}

}  // namespace

TransferRatio RatioOf(std::int32_t uploadK, std::int32_t downloadK) {
    TransferRatio ratio{0.0, 1.0};
    if (uploadK != 0) ratio = {1.0, static_cast<double>(downloadK) / static_cast<double>(uploadK)};
    if (downloadK == 0) ratio = {1.0, 0.0};
    return ratio;
}

void WriteCallersBlock(Page& page, const DayStats& today, const LastCallers& callers) {
    SetColor(page, 13);
    WriteText(page, "Callers  ");
    SetColor(page, 5);
    WriteText(page, "300: ");
    WriteSpeedCount(page, today.callsBySpeed[0]);
    SetColor(page, 3);
    WriteText(page, "      Last Users: ");
    if (callers.count == 0) WriteText(page, "No users logged in so far today.");
    WriteEntryForLine(page, callers, 0);
    WriteLineEnd(page);

    SetColor(page, 13);
    WriteText(page, "Today-");
    SetColor(page, 14);
    WriteInt(page, TotalCalls(today), 2);
    WriteText(page, " ");
    SetColor(page, 5);
    WriteText(page, "1200:");
    WriteSpeedCount(page, today.callsBySpeed[1]);
    SetColor(page, 9);
    WriteText(page, "  Today's Upload  ");
    WriteEntryForLine(page, callers, 1);
    WriteLineEnd(page);

    SetColor(page, 5);
    WriteText(page, "2400:", 14);
    WriteSpeedCount(page, today.callsBySpeed[2]);
    SetColor(page, 9);
    WriteText(page, "  Download Ratio  ");
    WriteEntryForLine(page, callers, 2);
    WriteLineEnd(page);

    TransferRatio ratio = RatioOf(today.uploadK, today.downloadK);
    SetColor(page, 5);
    WriteText(page, "9600:", 14);
    WriteSpeedCount(page, today.callsBySpeed[4]);
    SetColor(page, 14);
    WriteReal(page, ratio.upload, 7, 2);
    WriteText(page, " :");
    WriteReal(page, ratio.download, 5, 2);
    WriteText(page, " k  ");
    WriteEntryForLine(page, callers, 3);
    WriteLineEnd(page);
}
