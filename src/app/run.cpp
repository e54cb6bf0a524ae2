#include "app/run.h"

#include <random>
#include <string>
#include <vector>

#include "app/board_reading.h"
#include "app/clock_source.h"
#include "app/command_line.h"
#include "app/console.h"
#include "app/fatal_error.h"
#include "app/screens.h"
#include "host/board_files.h"
#include "host/board_paths.h"
#include "host/bulletin_file.h"
#include "host/clock.h"
#include "host/console.h"
#include "host/program.h"
#include "host/rights.h"
#include "host/signals.h"
#include "sections/bulletin.h"

namespace {

int Show(Console& console, int status) {
    ShowOnConsole(console, PriorityOfRun(status));
    return status;
}

int ShowUsage(Console& console, std::mt19937& random, int status) {
    WriteUsage(console, random, ProgramPath(), ThisHost());
    return Show(console, status);
}

int ShowVersion() {
    Console console = ConsoleOn(Stream::Output);
    WriteConsoleLine(console, "vantle " VANTLE_VERSION);
    // The version is the whole answer, so a stream that refuses it is a failure.
    return ShowOnConsole(console, Priority::Info) ? 0 : ExitStatusOf(ErrorNumber::BadCommandLine);
}

int RefuseClock(Console& console, const ClockSource& clock) {
    WriteConsoleLine(console, clock.refusal);
    return Show(console, ExitStatusOf(ErrorNumber::BadCommandLine));
}

std::vector<std::string> BulletinNames(const CommandLine& command) {
    std::vector<std::string> names;
    for (const PageRequest& page : command.pages) names.push_back(page.bulletinName);
    return names;
}

// The bulletins from the board in the current directory, step by step, from one reading of
// the board and the one reading of the clock; the exit status.
int MakeBulletin(const CommandLine& command, const ClockReading& now, Console& console,
                 std::mt19937& random) {
    // Before the first board file: every one is opened as the board's owner would open it.
    if (std::optional<Failure> failure = ActAsBoardOwner()) return FatalError(*failure);
    std::string statusName = FindStatusFile();
    Result<StatusRecord> status = Decoded(ReadStatusFile(statusName));
    if (!status.ok() && status.failure().stage == FailureStage::NotOpened) {
        WriteStatusMissing(console, random);
        int exitStatus = Show(console, ExitStatusOf(status.failure().number));
        // The notice guesses the wrong directory; a file that is there but refused needs its
        // real cause said, or the sysop hunts for a file that exists.
        if (IsAbsent(status.failure())) return exitStatus;
        return FatalError(status.failure());
    }
    if (!status.ok()) return FatalError(status.failure());

    BoardData board;
    board.status = status.value();
    // Both data files are looked for in the one directory the data path leads to.
    DataDirectory data = FindDataDirectory(board.status.dataPath);
    Result<std::string> laston = FindDataFile(data, kLastCallersFile);
    Result<std::string> zlog = FindDataFile(data, kHistoryFile);
    // A run as root that finds the board's data in its user's directories becomes that user
    // now, before any page is made, so that every page is made as one user.
    for (const Result<std::string>* file : {&laston, &zlog})
        if (file->ok())
            if (std::optional<Failure> refusal = ClearTheWayTo(file->value()))
                return FatalError(*refusal);
    // The page must never be written over one of the files the run reads.
    if (std::optional<Failure> failure = CreateBulletins(
            BulletinNames(command), {statusName, DataFileName(data, kLastCallersFile),
                                     DataFileName(data, kHistoryFile)}))
        return FatalError(*failure);
    WriteBanner(console, random);
    // Shown before the run knows how it ends, but only on a terminal, never the journal.
    ShowOnConsole(console, Priority::Info);

    Result<LastCallers> callers = Decoded(ReadLastCallersFile(laston));
    if (!callers.ok()) return FatalError(callers.failure());
    board.callers = callers.value();
    Result<History> history = Decoded(ReadHistoryFile(zlog));
    if (!history.ok()) return FatalError(history.failure());
    board.history = history.value();

    std::vector<std::string> pages;
    for (const PageRequest& page : command.pages)
        pages.push_back(BuildBulletin(page.style, board, now));
    if (std::optional<Failure> failure = CommitBulletins(pages)) return FatalError(*failure);
    return 0;
}

}  // namespace

int RunVantle(const std::vector<std::string>& arguments) {
    // A file opened now could become standard output, and the report would go into it.
    if (!GuardStandardStreams()) return ExitStatusOf(ErrorNumber::GeneralFailure);
    InstallInterruptHandlers();
    Console console = ConsoleOn(Stream::Error);
    std::mt19937 random(SeedFromTimeOfDay());

    std::vector<std::string> afterName(arguments.begin() + (arguments.empty() ? 0 : 1),
                                       arguments.end());
    CommandLine command = ParseCommandLine(afterName);
    if (command.request == Request::ShowHelp) {
        Console help = ConsoleOn(Stream::Output);  // asked for, so where the answer goes
        help.color = false;                         // text to read, or to keep
        WriteHelp(help, ThisHost());
        return Show(help, 0);
    }
    if (command.request == Request::ShowVersion) return ShowVersion();
    if (command.request == Request::BadCommandLine)
        return ShowUsage(console, random, ExitStatusOf(ErrorNumber::BadCommandLine));
    ClockSource clock = ClockSourceFromEnvironment();
    if (!clock.valid) return RefuseClock(console, clock);
    // Read once, before anything is made: a clock that gives no true time stops the run
    // there, and every page shows the same instant.
    Result<ClockReading> now = ReadClock(clock);
    if (!now.ok()) return FatalError(now.failure());
    return MakeBulletin(command, now.value(), console, random);
}
