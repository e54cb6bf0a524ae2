// vantle-board [DIR]: what vantle reads from the board whose main directory is DIR.
#include "vantle_board.h"

#include <sstream>
#include <string>

#include "app/console.h"
#include "board_report.h"
#include "data/error_number.h"
#include "data/shown_text.h"
#include "host/console.h"
#include "host/program.h"
#include "host/rights.h"

namespace {

// Every line the program writes goes out here, ended as the host ends lines. What a console
// refuses is let go, but the report and the version are the whole answer.
bool Say(Stream stream, const std::string& lines) {
    return WriteToStream(stream, WithHostLineEnds(lines));
}

int Refuse(const Failure& failure) {
    Say(Stream::Error,
        "vantle-board: cannot " + ShownText(failure.location, TextKind::Host) + "\n");
    return ExitStatusOf(failure.number);
}

}  // namespace

int RunVantleBoard(const std::vector<std::string>& arguments) {
    std::size_t count = arguments.size();
    std::string first = count > 1 ? arguments[1] : "";
    if (count == 2 && first == "--version")
        return Say(Stream::Output, "vantle-board " VANTLE_VERSION "\n")
                   ? 0
                   : ExitStatusOf(ErrorNumber::GeneralFailure);
    if (count > 2 || first == "--help" || first == "-h" || (!first.empty() && first[0] == '-')) {
        Say(Stream::Error,
            "usage: vantle-board [DIR]\n"
            "Shows what vantle reads from the board whose main directory is DIR\n"
            "(the current one by default), and what will make it fail.\n");
        return first == "--help" || first == "-h" ? 0 : ExitStatusOf(ErrorNumber::BadCommandLine);
    }
    if (!first.empty()) {
        if (std::optional<Failure> failure = EnterDirectory(first)) return Refuse(*failure);
    }
    // It only reads, but a root run would show root's files wherever the board's links lead.
    if (std::optional<Failure> failure = ActAsBoardOwner()) return Refuse(*failure);
    std::ostringstream report;
    int status = ReportOnBoard(report);
    // A console is given the report as text, which shows names in its own characters
    // whatever its code page; a file or pipe gets the bytes.
    return Say(Stream::Output, report.str()) ? status : ExitStatusOf(ErrorNumber::GeneralFailure);
}
