#include "app/fatal_error.h"

#include "app/report_line.h"
#include "host/bulletin_file.h"
#include "host/console.h"

int FatalError(const Failure& failure) {
    AbandonBulletin();
    // Nothing is left to do if standard output refuses the report.
    WriteStandardOutput(ReportLine(failure));
    return ExitStatusOf(failure.number);
}
