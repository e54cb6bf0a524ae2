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

enum class BoardRequest { Inspect, ShowHelp, ShowVersion, BadCommandLine };

// What the help says differently on each host.
struct BoardHelpWords {
    const char* program;
    const char* requests;
    const char* example;
    const char* more;
    const char* asking;  // the help as typed there
};

BoardHelpWords BoardHelpFor(Host host) {
    if (host == Host::Windows)
        return {"vantle-board.exe", "/? | --help | --version",
                "C:\\BBS\\vantle\\vantle-board.exe C:\\BBS",
                "More in vantle-board.html, beside vantle-board.exe.", "vantle-board /?"};
    return {"vantle-board", "--help | --version", "vantle-board /srv/bbs",
            "More in vantle-board(1).", "vantle-board --help"};
}

BoardRequest RequestOf(const std::vector<std::string>& arguments, Host host) {
    std::size_t count = arguments.size();
    std::string first = count > 1 ? arguments[1] : "";
    if (count > 2) return BoardRequest::BadCommandLine;
    if (first == "--help" || first == "-h" || (host == Host::Windows && first == "/?"))
        return BoardRequest::ShowHelp;
    if (first == "--version") return BoardRequest::ShowVersion;
    if (!first.empty() && first[0] == '-') return BoardRequest::BadCommandLine;
    return BoardRequest::Inspect;
}

std::string UsageLines(const BoardHelpWords& words) {
    std::string program = words.program;
    return "Usage: " + program + " [DIR]\n       " + program + " " + words.requests + "\n";
}

std::string Help(Host host) {
    BoardHelpWords words = BoardHelpFor(host);
    return UsageLines(words) +
           "\n"
           "Shows what vantle reads from the board whose main directory is DIR (the\n"
           "current one by default), and what will make it fail. The exit status is the\n"
           "one vantle would end with on that board: 0 when it would write the bulletin.\n"
           "\n"
           "For the board in " +
           (host == Host::Windows ? "C:\\BBS" : "/srv/bbs") + ":\n  " + words.example + "\n\n" +
           words.more + "\n";
}

// What vantle numbers a missing directory in a name; the host names a missing last
// component a missing file, which for a directory to enter it is not.
Failure AsVantleNumbersIt(Failure failure) {
    if (failure.number == ErrorNumber::FileNotFound) failure.number = ErrorNumber::PathNotFound;
    return failure;
}

int Refuse(const Failure& failure) {
    Say(Stream::Error,
        "vantle-board: cannot " + ShownText(failure.location, TextKind::Host) + "\n");
    return ExitStatusOf(failure.number);
}

}  // namespace

int RunVantleBoard(const std::vector<std::string>& arguments) {
    Host host = ThisHost();
    BoardRequest request = RequestOf(arguments, host);
    if (request == BoardRequest::ShowVersion)
        return Say(Stream::Output, "vantle-board " VANTLE_VERSION "\n")
                   ? 0
                   : ExitStatusOf(ErrorNumber::GeneralFailure);
    if (request == BoardRequest::ShowHelp) {
        Say(Stream::Output, Help(host));  // asked for, so the answer goes where answers go
        return 0;
    }
    if (request == BoardRequest::BadCommandLine) {
        BoardHelpWords words = BoardHelpFor(host);
        Say(Stream::Error, UsageLines(words) + "Type " + words.asking + " for help.\n");
        return ExitStatusOf(ErrorNumber::BadCommandLine);
    }
    if (arguments.size() > 1 && !arguments[1].empty()) {
        if (std::optional<Failure> failure = EnterDirectory(arguments[1]))
            return Refuse(AsVantleNumbersIt(*failure));
    }
    // It only reads, but a root run would show root's files wherever the board's links lead.
    if (std::optional<Failure> failure = ActAsBoardOwner()) return Refuse(*failure);
    std::ostringstream report;
    int status = ReportOnBoard(report);
    // A console is given the report as text, which shows names in its own characters
    // whatever its code page; a file or pipe gets the bytes.
    return Say(Stream::Output, report.str()) ? status : ExitStatusOf(ErrorNumber::GeneralFailure);
}
