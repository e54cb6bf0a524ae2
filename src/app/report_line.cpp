#include "app/report_line.h"

#include <cstdio>

#include "data/shown_text.h"

std::string ReportLine(const Failure& failure) {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", ExitStatusOf(failure.number));
    return std::string("Runtime error ") + number + " at " +
           ShownText(failure.location, TextKind::Host) + ".\r\n";
}
