#include "app/fatal_error.h"

#include "app/console.h"
#include "app/report_line.h"
#include "host/bulletin_file.h"

int FatalError(const Failure& failure) {
    AbandonBulletins();
    std::string line = ReportLine(failure);
    // So that `journalctl -p err` shows exactly the failed nights.
    if (IsJournal(Stream::Output)) line = WithPriority(line, Priority::Error);
    // Nothing is left to do if standard output refuses the report.
    WriteToStream(Stream::Output, line);
    return ExitStatusOf(failure.number);
}
