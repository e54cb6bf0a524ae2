#include "app/fatal_error.h"

#include <cstdio>

#include "data/board_text.h"
#include "host/bulletin_file.h"
#include "host/console.h"

int FatalError(const Failure& failure) {
    AbandonBulletin();
    char number[8];
    std::snprintf(number, sizeof number, "%03d", ExitStatusOf(failure.number));
    // Nothing is left to do if standard output refuses the report.
    // The location names files, and a name may hold any byte: the report shows them.
    WriteStandardOutput(std::string("Runtime error ") + number + " at " +
                        ShownName(failure.location) + ".\r\n");
    return ExitStatusOf(failure.number);
}
