#pragma once

#include "data/week_table.h"
#include "style/page.h"

// Today and the six history days with their above-average markers, a rule, the average
// and total rows, a second rule, and the legend.
void WriteWeekRows(Page& page, const WeekTable& table);
