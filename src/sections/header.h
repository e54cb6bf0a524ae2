#pragma once

#include <string_view>

#include "data/clock_reading.h"
#include "style/page.h"

// The title line, the clock line with the board's name, cleaned of control bytes, centred,
// and an empty line.
void WriteHeaderBlock(Page& page, std::string_view storedName, const ClockReading& clock);
