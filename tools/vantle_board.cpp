// vantle-board [DIR]: what vantle reads from the board whose main directory is DIR.
#include "vantle_board.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "board_report.h"
#include "data/error_number.h"
#include "data/shown_text.h"
#include "host/console.h"
#include "host/program.h"

int RunVantleBoard(const std::vector<std::string>& arguments) {
    std::size_t count = arguments.size();
    std::string first = count > 1 ? arguments[1] : "";
    if (count == 2 && first == "--version") {
        std::cout << "vantle-board " VANTLE_VERSION "\n";
        return 0;
    }
    if (count > 2 || first == "--help" || first == "-h" || (!first.empty() && first[0] == '-')) {
        std::fprintf(stderr,
                     "usage: vantle-board [DIR]\n"
                     "Shows what vantle reads from the board whose main directory is DIR\n"
                     "(the current one by default), and what will make it fail.\n");
        return first == "--help" || first == "-h" ? 0 : ExitStatusOf(ErrorNumber::BadCommandLine);
    }
    if (!first.empty()) {
        if (std::optional<Failure> failure = EnterDirectory(first)) {
            std::fprintf(stderr, "vantle-board: cannot %s\n",
                         ShownText(failure->location, TextKind::Host).c_str());
            return ExitStatusOf(failure->number);
        }
    }
    // It only reads, but a root run would show root's files wherever the board's links lead.
    if (std::optional<Failure> failure = ActAsBoardOwner()) {
        std::fprintf(stderr, "vantle-board: cannot %s\n",
                     ShownText(failure->location, TextKind::Host).c_str());
        return ExitStatusOf(failure->number);
    }
    std::ostringstream report;
    int status = ReportOnBoard(report);
    // A console is given the report as text, which shows names in its own characters
    // whatever its code page; a file or pipe gets the bytes.
    return WriteToStream(Stream::Output, report.str()) ? status
                                                       : ExitStatusOf(ErrorNumber::GeneralFailure);
}
