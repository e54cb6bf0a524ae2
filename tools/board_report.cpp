#include "board_report.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/host_paths.h"
#include "data/board_text.h"
#include "data/last_callers.h"
#include "data/record_file.h"
#include "data/record_layout.h"
#include "data/week_table.h"

namespace {

// The report as it is made: what was found wrong, and the first status vantle would end
// with, in the order vantle meets its files.
struct Inspection {
    std::ostream& out;
    std::vector<std::string> findings;
    int status = 0;
};

void Fails(Inspection& inspection, int status, const std::string& finding) {
    if (inspection.status == 0) inspection.status = status;
    inspection.findings.push_back(finding);
}

void Notes(Inspection& inspection, const std::string& finding) {
    inspection.findings.push_back(finding);
}

// How many whole records remain; a cut-short one after them does vantle no harm, since it
// reads only the first six days.
std::int64_t SkipWholeRecords(RecordFile& file) {
    std::string record;
    std::int64_t count = 0;
    while (!AtEndOfFile(file) && ReadWholeRecord(file, record)) ++count;
    return count;
}

// A board text between quotes: printable ASCII as it is, every other byte as \xHH.
std::string Shown(std::string_view text) {
    std::string shown = "\"";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127 && c != '"') {
            shown += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        }
    }
    return shown + "\"";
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

std::string FullName(const std::string& name) {
    std::error_code ignored;
    return std::filesystem::absolute(name, ignored).lexically_normal().string();
}

std::string SizeOf(const std::string& name) {
    std::error_code error;
    auto size = std::filesystem::file_size(name, error);
    return error ? "size unknown" : std::to_string(size) + " bytes";
}

// Opens a board file as vantle does; false, with the failure noted, when it cannot.
bool OpenAsVantleDoes(Inspection& inspection, const char* label, const std::string& name,
                      std::size_t recordSize, RecordFile& file) {
    inspection.out << "\n" << label << ": " << FullName(name);
    int error = TryOpenRecordFile(name, recordSize, file);
    if (error != 0) {
        inspection.out << ", cannot be opened (error " << error << ")\n";
        Fails(inspection, error,
              std::string(label) + ": cannot be opened as " + name + "; vantle ends with error " +
                  std::to_string(error));
        return false;
    }
    inspection.out << ", " << SizeOf(name) << "\n";
    return true;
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

bool InspectStatus(Inspection& inspection, StatusRecord& status) {
    RecordFile file;
    if (!OpenAsVantleDoes(inspection, "Status.Dat", FindStatusFile(), kStatusRecordSize, file)) {
        inspection.findings.back() += " after its missing-status notice";
        return false;
    }
    std::string record;
    bool whole = ReadWholeRecord(file, record);
    CloseRecordFile(file);
    if (!whole) {
        Fails(inspection, 100,
              "Status.Dat: " + std::to_string(record.size()) + " bytes, shorter than its " +
                  std::to_string(kStatusRecordSize) + "-byte record; vantle ends with error 100");
        return false;
    }
    status = DecodeStatusRecord(record);
    std::ostream& out = inspection.out;
    out << "  dataPath     " << Shown(status.dataPath) << "\n"
        << "               as a host path: " << Shown(TranslateDosPath(status.dataPath).path)
        << "\n"
        << "  boardName    " << Shown(status.boardName) << "\n"
        << "               shown as " << Shown(CleanBoardName(status.boardName)) << "\n";
    const DayStats& today = status.today;
    out << "  today        callers at 300: " << today.callsBySpeed[0]
        << ", 1200: " << today.callsBySpeed[1] << ", 2400: " << today.callsBySpeed[2]
        << ", unlabelled: " << today.callsBySpeed[3] << ", 9600: " << today.callsBySpeed[4] << "\n";
    WriteDayHeading(out);
    WriteDay(out, "today", "", today);
    CheckText(inspection, "Status.Dat boardName", StoredLength(record, kBoardNameOffset),
              kBoardNameCapacity, status.boardName, "vantle drops them");
    return true;
}

// Finds and opens a data file as vantle does; false, with the failure noted, when its path
// fits nowhere or it cannot be opened.
bool OpenDataFile(Inspection& inspection, const StatusRecord& status, const char* fileName,
                  std::size_t recordSize, RecordFile& file) {
    FoundFile found = FindDataFile(status.dataPath, fileName);
    if (found.errorNumber == 0)
        return OpenAsVantleDoes(inspection, fileName, found.name, recordSize, file);
    inspection.out << "\n" << fileName << ": " << found.name << ", " << found.reason << "\n";
    Fails(inspection, found.errorNumber,
          std::string(fileName) + ": " + found.reason + "; vantle ends with error " +
              std::to_string(found.errorNumber));
    return false;
}

void InspectLastCallers(Inspection& inspection, const StatusRecord& status) {
    RecordFile file;
    if (!OpenDataFile(inspection, status, "Laston.Dat", kLastCallerSize, file)) return;
    std::string record;
    std::int64_t count = 0;
    while (!AtEndOfFile(file)) {
        if (!ReadWholeRecord(file, record)) {
            Fails(inspection, 100,
                  "Laston.Dat: record " + std::to_string(count + 1) + " is cut short (" +
                      std::to_string(record.size()) + " of " + std::to_string(kLastCallerSize) +
                      " bytes); vantle ends with error 100");
            break;
        }
        LastCaller caller = DecodeLastCaller(record);
        ++count;
        inspection.out << "  " << count << "  number " << caller.number << ", userName "
                       << Shown(caller.userName) << "\n";
        CheckText(inspection, "Laston.Dat record " + std::to_string(count) + " userName",
                  StoredLength(record, kUserNameOffset), kUserNameCapacity, caller.userName,
                  "vantle drops them");
    }
    CloseRecordFile(file);
    if (count == 0)
        inspection.out << "  no records: the bulletin says no users logged in so far today\n";
    else
        inspection.out << "  " << count << (count == 1 ? " record" : " records")
                       << "; the bulletin shows the first "
                       << std::min<std::int64_t>(count, kShownCallers) << ", newest first\n";
}

void InspectHistory(Inspection& inspection, const StatusRecord& status) {
    RecordFile file;
    if (!OpenDataFile(inspection, status, "Zlog.Dat", kDayStatsSize, file)) return;
    WriteDayHeading(inspection.out);
    std::string record;
    int days = 0;
    for (; days < kHistoryDays; ++days) {
        if (!ReadWholeRecord(file, record)) break;
        DayStats day = DecodeDayStats(record);
        std::string label = "day " + std::to_string(days + 1);
        WriteDay(inspection.out, label, Shown(day.date), day);
        CheckText(inspection, "Zlog.Dat " + label + " date", day.dateLength, kDateCapacity,
                  day.date, "vantle writes all eight positions as they are");
    }
    std::int64_t further = days == kHistoryDays ? SkipWholeRecords(file) : 0;
    CloseRecordFile(file);
    if (further > 0)
        inspection.out << "  and " << further << " older " << (further == 1 ? "day" : "days")
                       << ", which vantle does not read\n";
    if (days < kHistoryDays)
        Fails(inspection, 100,
              "Zlog.Dat: " + std::to_string(days) +
                  " whole days of history, fewer than the six the week table needs; vantle ends "
                  "with error 100");
}

}  // namespace

int ReportOnBoard(std::ostream& out) {
    Inspection inspection{out, {}, 0};
    out << "What vantle reads from the board in " << std::filesystem::current_path().string()
        << "\n";
    StatusRecord status;
    if (InspectStatus(inspection, status)) {
        InspectLastCallers(inspection, status);
        InspectHistory(inspection, status);
    }
    out << "\n";
    for (const std::string& finding : inspection.findings) out << "! " << finding << "\n";
    if (inspection.status == 0)
        out << "vantle would write this board's bulletin.\n";
    else
        out << "vantle would end with status " << inspection.status << ".\n";
    return inspection.status;
}
