// The whole run from arbitrary board bytes. The input is split into Status.Dat,
// Laston.Dat and Zlog.Dat by a six-byte header (three little-endian 16-bit lengths, each
// cut to what is left), and the page is made in all four styles.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/board_text.h"
#include "data/last_callers.h"
#include "data/record_file.h"
#include "data/week_table.h"
#include "memory_record_file.h"
#include "sections/bulletin.h"

namespace {

std::string TakePart(const std::uint8_t*& data, std::size_t& size, std::size_t header) {
    std::size_t length = std::min<std::size_t>(header, size);
    std::string part(reinterpret_cast<const char*>(data), length);
    data += length;
    size -= length;
    return part;
}

void Require(bool holds) {
    if (!holds) std::abort();
}

bool HistoryDateHoldsEscape(const History& history) {
    for (const DayStats& day : history)
        if (day.date.find('\x1b') != std::string::npos) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    std::size_t lengths[3];
    for (int i = 0; i < 3; ++i) lengths[i] = data[2 * i] | data[2 * i + 1] << 8;
    data += 6;
    size -= 6;
    SetMemoryFile("Status.Dat", TakePart(data, size, lengths[0]));
    SetMemoryFile("Laston.Dat", TakePart(data, size, lengths[1]));
    SetMemoryFile("Zlog.Dat", TakePart(data, size, lengths[2]));
    try {
        RecordFile statusFile;
        Require(TryOpenRecordFile("Status.Dat", kStatusRecordSize, statusFile) == 0);
        BoardData board;
        board.status = DecodeStatusRecord(ReadRecord(statusFile));
        board.status.boardName = CleanBoardName(board.status.boardName);
        board.callers = ReadLastCallers("Laston.Dat");
        board.history = ReadHistory("Zlog.Dat");
        const ClockReading clock{1993, 3, 14, 21, 5, 7};
        bool dateEscape = HistoryDateHoldsEscape(board.history);
        for (int code = 1; code <= 4; ++code) {
            std::string page = BuildBulletin(ModeForCode(code), board, clock);
            Require(page.size() >= 2 && page.compare(page.size() - 2, 2, "\r\n") == 0);
            Require(page == BuildBulletin(ModeForCode(code), board, clock));
            if (code >= 3) Require(dateEscape || page.find('\x1b') == std::string::npos);
        }
    } catch (const BoardFileFailure& failure) {
        Require(failure.errorNumber == 100);  // in memory, only a cut-short record fails
    }
    return 0;
}
