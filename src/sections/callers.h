#pragma once

#include "data/last_callers.h"
#include "data/record_layout.h"
#include "style/page.h"

// Ratio of today's uploads to downloads, in kilobytes, as the block shows it.
struct TransferRatio {
    double upload = 0;
    double download = 0;
};
TransferRatio RatioOf(std::int32_t uploadK, std::int32_t downloadK);

// Four lines: today's callers by speed and in total, the ratio, and the last callers,
// newest of the first four records first.
void WriteCallersBlock(Page& page, const DayStats& today, const LastCallers& callers);
