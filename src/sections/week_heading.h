#pragma once

#include "style/page.h"

// The two lines that name the week table's fourteen columns, and the rule under them.
void WriteWeekHeading(Page& page);
