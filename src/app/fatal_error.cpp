#include "app/fatal_error.h"

#include <cstdio>

#include "host/bulletin_file.h"
#include "host/console.h"

int FatalError(const Failure& failure) {
    AbandonBulletin();
    char number[8];
    std::snprintf(number, sizeof number, "%03d", ExitStatusOf(failure.number));
    // Nothing is left to do if standard output refuses the report.
    WriteStandardOutput(std::string("Runtime error ") + number + " at " + failure.location +
                        ".\r\n");
    return ExitStatusOf(failure.number);
}
