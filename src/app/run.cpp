#include "app/run.h"

#include <random>
#include <string>
#include <vector>

#include "app/clock_source.h"
#include "app/command_line.h"
#include "app/console.h"
#include "app/fatal_error.h"
#include "app/screens.h"
#include "data/history.h"
#include "data/last_callers.h"
#include "data/status_file.h"
#include "host/board_files.h"
#include "host/bulletin_file.h"
#include "host/clock.h"
#include "host/console.h"
#include "host/program.h"
#include "host/signals.h"
#include "sections/bulletin.h"

namespace {

int Show(Console& console, int status) {
    ShowOnConsole(console);
    return status;
}

int ShowUsage(Console& console, std::mt19937& random, int status) {
    WriteUsage(console, random, ProgramPath());
    return Show(console, status);
}

int ShowVersion() {
    Console console = ConsoleOn(Stream::Output);
    WriteConsoleLine(console, "vantle " VANTLE_VERSION);
    // The version is the whole answer, so a stream that refuses it is a failure.
    return ShowOnConsole(console) ? 0 : ExitStatusOf(ErrorNumber::BadCommandLine);
}

int RefuseClock(Console& console) {
    WriteConsoleLine(console,
                     "vantle: SOURCE_DATE_EPOCH must be a whole number of seconds since "
                     "1970-01-01 UTC, in the local years 1 to 9999");
    return Show(console, ExitStatusOf(ErrorNumber::BadCommandLine));
}

// Reads a board file and decodes it: what a decoder `Decode` makes of its first `needed`
// bytes and its size.
template <typename T, typename Decoder>
Result<T> ReadAndDecode(const Result<std::string>& found, std::size_t needed, Decoder decode) {
    if (found.failure) return {{}, found.failure};
    Result<BoardFileBytes> read = ReadSettledBoardFile(found.value, needed);
    if (read.failure) return {{}, read.failure};
    return decode(found.value, read.value.bytes, read.value.size);
}

// The bulletin from the board in the current directory, step by step; the exit status.
int MakeBulletin(const CommandLine& command, const ClockSource& clock, Console& console,
                 std::mt19937& random) {
    std::string statusName = FindStatusFile();
    Result<BoardFileBytes> statusFile = ReadSettledBoardFile(statusName, kStatusBytesNeeded);
    if (statusFile.failure && !statusFile.value.opened) {
        WriteStatusMissing(console, random);
        return Show(console, ExitStatusOf(statusFile.failure->number));
    }
    if (statusFile.failure) return FatalError(*statusFile.failure);
    Result<StatusRecord> status =
        DecodeStatusFile(statusName, statusFile.value.bytes, statusFile.value.size);
    if (status.failure) return FatalError(*status.failure);

    BoardData board;
    board.status = status.value;
    Result<std::string> laston = FindDataFile(board.status.dataPath, "Laston.Dat");
    Result<std::string> zlog = FindDataFile(board.status.dataPath, "Zlog.Dat");
    // The page must never be written over one of the files the run reads.
    if (std::optional<Failure> failure =
            CreateBulletin(command.bulletinName, {statusName, laston.value, zlog.value}))
        return FatalError(*failure);
    WriteBanner(console, random);
    ShowOnConsole(console);

    Result<LastCallers> callers =
        ReadAndDecode<LastCallers>(laston, kLastCallersBytesNeeded, DecodeLastCallers);
    if (callers.failure) return FatalError(*callers.failure);
    board.callers = callers.value;
    Result<History> history = ReadAndDecode<History>(zlog, kHistoryBytesNeeded, DecodeHistory);
    if (history.failure) return FatalError(*history.failure);
    board.history = history.value;

    std::string page = BuildBulletin(command.mode, board, ReadClock(clock));
    if (std::optional<Failure> failure = CommitBulletin(page)) return FatalError(*failure);
    return 0;
}

}  // namespace

int RunVantle(int argc, char** argv) {
    // A file opened now could become standard output, and the report would go into it.
    if (!GuardStandardStreams()) return ExitStatusOf(ErrorNumber::GeneralFailure);
    InstallInterruptHandlers();
    Console console = ConsoleOn(Stream::Error);
    std::mt19937 random(SeedFromTimeOfDay());

    CommandLine command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (command.request == Request::ShowHelp) {
        Console help = ConsoleOn(Stream::Output);  // asked for, so where the answer goes
        return ShowUsage(help, random, 0);
    }
    if (command.request == Request::ShowVersion) return ShowVersion();
    if (command.request == Request::BadCommandLine)
        return ShowUsage(console, random, ExitStatusOf(ErrorNumber::BadCommandLine));
    ClockSource clock = ClockSourceFromEnvironment();
    if (!clock.valid) return RefuseClock(console);
    return MakeBulletin(command, clock, console, random);
}
