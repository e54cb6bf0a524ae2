#include "board_report.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/board_reading.h"
#include "data/board_text.h"
#include "data/record_layout.h"
#include "data/shown_text.h"
#include "host/board_paths.h"
#include "host/host_calls.h"
#include "host/program.h"
#include "sections/bulletin.h"
#include "style/styles.h"

namespace {

// A board text, in code page 437, byte by byte.
std::string Shown(std::string_view text) {
    return ShownText(text, TextKind::Board, Quotes::Double);
}

// A host's name, as the host's text, so that its characters show as they are.
std::string ShownHostName(std::string_view text) {
    return ShownText(text, TextKind::Host, Quotes::Double);
}

// A host's name or a failure's words, unquoted, as the report lines show them.
std::string ShownHostText(std::string_view text) { return ShownText(text, TextKind::Host); }

// The report as it is made: what was found wrong, and the first status vantle would end
// with, in the order vantle meets its files.
struct Inspection {
    std::ostream& out;
    std::vector<std::string> findings;
    int status = 0;
};

// A failure vantle would end with, in vantle's own words.
void Fails(Inspection& inspection, const Failure& failure, const std::string& after = "") {
    int status = ExitStatusOf(failure.number);
    if (inspection.status == 0) inspection.status = status;
    inspection.findings.push_back(ShownHostText(failure.location) + "; vantle ends with error " +
                                  std::to_string(status) + after);
}

void Notes(Inspection& inspection, const std::string& finding) {
    inspection.findings.push_back(finding);
}

// A board may keep years of callers; the listing stops here and counts the rest.
constexpr std::size_t kListedCallers = 100;

// A directory the data path led to, or that it fits none.
std::string ShownOrNone(const std::string& directory) {
    return directory.empty() ? "none fits" : ShownHostText(directory);
}

// By the rule vantle cleans names with.
bool HasControlBytes(std::string_view text) { return DropControlBytes(text, text.size()) != text; }

// Points out a length byte above its field's capacity and control bytes in the text.
void CheckText(Inspection& inspection, const std::string& field, std::uint8_t length,
               std::size_t capacity, std::string_view text, const char* controlEffect) {
    if (length > capacity)
        Notes(inspection, field + ": its length byte says " + std::to_string(length) +
                              ", above the " + std::to_string(capacity) +
                              " characters the field holds; vantle reads " +
                              std::to_string(capacity));
    if (HasControlBytes(text)) Notes(inspection, field + ": holds control bytes; " + controlEffect);
}

// As the host writes a name from its root.
std::string FullName(const std::string& name) { return Calls().fullName(name); }

// Says where a board file is and how its read went; false, with the failure noted, when it
// could not be read.
template <typename T>
bool Located(Inspection& inspection, const char* label, const std::string& name,
             const Result<BoardFileRead<T>>& read, const std::string& after = "") {
    inspection.out << "\n" << label << ": " << ShownHostText(FullName(name));
    if (!read.ok()) {
        const Failure& failure = read.failure();
        bool opened = failure.stage != FailureStage::NotOpened;
        inspection.out << ", cannot be " << (opened ? "read" : "opened") << " (error "
                       << ExitStatusOf(failure.number) << ")\n";
        Fails(inspection, failure, opened ? "" : after);
        return false;
    }
    inspection.out << ", " << read.value().size << " bytes\n";
    return true;
}

// Says where a data file's path led when it fits no directory; false, with the failure noted.
bool Found(Inspection& inspection, const DataDirectory& data, const char* fileName,
           const Result<std::string>& found) {
    if (found.ok()) return true;
    inspection.out << "\n"
                   << fileName << ": " << ShownHostText(DataFileName(data, fileName))
                   << ", cannot be found\n";
    Fails(inspection, found.failure());
    return false;
}

void WriteDayHeading(std::ostream& out) {
    out << "               date         mins  calls  new   pub  priv   net  errs   ULs   DLs"
           "      UL-k      DL-k\n";
}

void WriteDay(std::ostream& out, const std::string& label, const std::string& date,
              const DayStats& day) {
    char line[256];
    std::snprintf(line, sizeof line, "  %-12s %-12s %5d %6d %4d %5d %5d %5d %5d %5d %5d %9d %9d\n",
                  label.c_str(), date.c_str(), day.minutesActive, day.calls, day.newUsers,
                  day.publicPosts, day.privatePosts, day.netMail, day.errors, day.uploads,
                  day.downloads, day.uploadK, day.downloadK);
    out << line;
}

bool InspectStatus(Inspection& inspection, StatusRecord& status, DataDirectory& data) {
    std::string name = FindStatusFile();
    Result<BoardFileRead<StatusRecord>> read = ReadStatusFile(name);
    if (!Located(inspection, "Status.Dat", name, read, " after its missing-status notice"))
        return false;
    const BoardFileRead<StatusRecord>& file = read.value();
    if (!file.decoded.ok()) {
        Fails(inspection, file.decoded.failure());
        return false;
    }
    status = file.decoded.value();
    data = FindDataDirectory(status.dataPath);
    std::ostream& out = inspection.out;
    out << "  dataPath     " << Shown(status.dataPath) << "\n"
        << "               as a host path: " << ShownHostName(data.path) << "\n"
        << "               in the directory: " << ShownOrNone(FullDataDirectory(data)) << "\n"
        << "  boardName    " << Shown(status.boardName) << "\n"
        << "               shown as " << Shown(CleanBoardName(status.boardName)) << "\n";
    const DayStats& today = status.today;
    out << "  today        callers at 300: " << today.callsBySpeed[0]
        << ", 1200: " << today.callsBySpeed[1] << ", 2400: " << today.callsBySpeed[2]
        << ", unlabelled: " << today.callsBySpeed[3] << ", 9600: " << today.callsBySpeed[4] << "\n";
    WriteDayHeading(out);
    WriteDay(out, "today", "", today);
    CheckText(inspection, "Status.Dat boardName", StoredLength(file.bytes, kBoardNameOffset),
              kBoardNameCapacity, status.boardName, "vantle drops them");
    return true;
}

// Which records the page shows, as the callers block lays them out: the file's first ones,
// the last of them at the top, whatever their order in time.
std::string ShownCallers(std::int64_t count) {
    if (count == 0) return "no records: the bulletin says no users logged in so far today";
    if (count == 1) return "1 record; the bulletin shows it";
    std::string shown = std::to_string(std::min<std::int64_t>(count, kShownCallers));
    return std::to_string(count) + " records; the bulletin shows records 1 " +
           (shown == "2" ? "and" : "to") + " " + shown + ", with record " + shown + " at the top";
}

bool InspectLastCallers(Inspection& inspection, const DataDirectory& data, LastCallers& callers) {
    Result<std::string> found = FindDataFile(data, kLastCallersFile);
    if (!Found(inspection, data, kLastCallersFile, found)) return false;
    Result<BoardFileRead<LastCallers>> read =
        ReadLastCallersFile(found, kListedCallers * kLastCallerSize);
    if (!Located(inspection, kLastCallersFile, found.value(), read)) return false;
    const BoardFileRead<LastCallers>& file = read.value();
    std::int64_t count = 0;
    for (std::size_t at = 0; at + kLastCallerSize <= file.bytes.size(); at += kLastCallerSize) {
        std::string_view record = std::string_view(file.bytes).substr(at, kLastCallerSize);
        LastCaller caller = DecodeLastCaller(record);
        ++count;
        inspection.out << "  " << count << "  number " << caller.number << ", userName "
                       << Shown(caller.userName) << "\n";
        CheckText(inspection, "Laston.Dat record " + std::to_string(count) + " userName",
                  StoredLength(record, kUserNameOffset), kUserNameCapacity, caller.userName,
                  "vantle drops them");
    }
    if (!file.decoded.ok()) {
        Fails(inspection, file.decoded.failure());
        return false;
    }
    callers = file.decoded.value();
    std::int64_t unlisted = callers.count - count;
    if (unlisted > 0) inspection.out << "  and " << unlisted << " more\n";
    inspection.out << "  " << ShownCallers(callers.count) << "\n";
    return true;
}

bool InspectHistory(Inspection& inspection, const DataDirectory& data, History& history) {
    Result<std::string> found = FindDataFile(data, kHistoryFile);
    if (!Found(inspection, data, kHistoryFile, found)) return false;
    Result<BoardFileRead<History>> read = ReadHistoryFile(found);
    if (!Located(inspection, kHistoryFile, found.value(), read)) return false;
    const BoardFileRead<History>& file = read.value();
    WriteDayHeading(inspection.out);
    std::int64_t days = static_cast<std::int64_t>(file.bytes.size() / kDayStatsSize);
    for (int day = 0; day < std::min<std::int64_t>(days, kHistoryDays); ++day) {
        DayStats stats =
            DecodeDayStats(std::string_view(file.bytes).substr(day * kDayStatsSize, kDayStatsSize));
        std::string label = "day " + std::to_string(day + 1);
        WriteDay(inspection.out, label, Shown(stats.date), stats);
        CheckText(inspection, "Zlog.Dat " + label + " date", stats.dateLength, kDateCapacity,
                  stats.date, "vantle shows them as spaces");
    }
    if (!file.decoded.ok()) {
        Fails(inspection, file.decoded.failure());
        return false;
    }
    history = file.decoded.value();
    std::int64_t further = static_cast<std::int64_t>(file.size / kDayStatsSize) - kHistoryDays;
    if (further > 0)
        inspection.out << "  and " << further << " older " << (further == 1 ? "day" : "days")
                       << ", which vantle does not read\n";
    return true;
}

// A caller's screen is 80 columns wide, and a longer line wraps onto the next. The page is
// measured in its plain style, on the day whose time and date are written widest.
constexpr std::size_t kScreenColumns = 80;

void CheckWidth(Inspection& inspection, const BoardData& board) {
    const ClockReading widest{1999, 12, 31, 12, 59, 59};
    std::string page = BuildBulletin(*FindStyle(4), board, widest);
    std::size_t number = 0;
    for (std::size_t at = 0; at < page.size(); ++number) {
        std::size_t end = std::min(page.find("\r\n", at), page.size());
        if (end - at > kScreenColumns)
            Notes(inspection, "line " + std::to_string(number + 1) + " of the page is up to " +
                                  std::to_string(end - at) + " columns wide, more than the " +
                                  std::to_string(kScreenColumns) +
                                  " of a caller's screen, which wraps it");
        at = end + 2;
    }
}

}  // namespace

int ReportOnBoard(std::ostream& out) {
    Inspection inspection{out, {}, 0};
    out << "What vantle reads from the board in " << ShownHostText(CurrentDirectory()) << "\n";
    BoardData board;
    DataDirectory data;
    if (InspectStatus(inspection, board.status, data)) {
        bool callers = InspectLastCallers(inspection, data, board.callers);
        if (InspectHistory(inspection, data, board.history) && callers)
            CheckWidth(inspection, board);
    }
    out << "\n";
    for (const std::string& finding : inspection.findings) out << "! " << finding << "\n";
    if (inspection.status == 0)
        out << "vantle would write this board's bulletin.\n";
    else
        out << "vantle would end with status " << inspection.status << ".\n";
    return inspection.status;
}
