#include "app/run.h"

#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "app/bulletin_file.h"
#include "app/clock.h"
#include "app/command_line.h"
#include "app/console.h"
#include "app/fatal_error.h"
#include "app/host_paths.h"
#include "app/screens.h"
#include "app/status_file.h"
#include "data/board_text.h"
#include "data/last_callers.h"
#include "data/week_table.h"
#include "sections/bulletin.h"

namespace {

constexpr int kBadCommandLine = 1;

int ShowUsage(Console& console, std::mt19937& random, int status) {
    WriteUsage(console, random, ProgramPath());
    ShowOnConsole(console);
    return status;
}

int ShowVersion() {
    std::string line = "vantle " VANTLE_VERSION "\n";
    return write(STDOUT_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size()) ? 0
                                                                                               : 1;
}

// The name to open; a data path that fits nowhere ends the run when the file is needed.
std::string OpenableName(const FoundFile& found) {
    if (found.errorNumber != 0)
        FatalError(found.errorNumber, "open " + found.name + ": " + found.reason);
    return found.name;
}

int RefuseClock(Console& console) {
    WriteConsoleLine(console,
                     "vantle: SOURCE_DATE_EPOCH must be a whole number of seconds since "
                     "1970-01-01 UTC");
    ShowOnConsole(console);
    return kBadCommandLine;
}

}  // namespace

int RunVantle(int argc, char** argv) {
    InstallInterruptHandlers();
    Console console{ConsoleWantsColour(), {}};
    std::mt19937 random(SeedFromTimeOfDay());

    CommandLine command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (command.request == Request::ShowHelp) return ShowUsage(console, random, 0);
    if (command.request == Request::ShowVersion) return ShowVersion();
    if (command.request == Request::BadCommandLine)
        return ShowUsage(console, random, kBadCommandLine);
    ClockSource clock = ClockSourceFromEnvironment();
    if (!clock.valid) return RefuseClock(console);

    BoardData board;
    std::string statusName = FindStatusFile();
    if (int error = LoadStatus(statusName, board.status); error != 0) {
        WriteStatusMissing(console, random);
        ShowOnConsole(console);
        return error;
    }
    FoundFile laston = FindDataFile(board.status.dataPath, "Laston.Dat");
    FoundFile zlog = FindDataFile(board.status.dataPath, "Zlog.Dat");
    // The page must never be written over one of the files the run reads.
    BulletinFile bulletin =
        CreateBulletin(command.bulletinName, {statusName, laston.name, zlog.name});
    board.status.boardName = CleanBoardName(board.status.boardName);
    WriteBanner(console, random);
    ShowOnConsole(console);

    board.callers = ReadLastCallers(OpenableName(laston));
    board.history = ReadHistory(OpenableName(zlog));
    CommitBulletin(bulletin, BuildBulletin(command.mode, board, ReadClock(clock)));
    return 0;
}
