#include "sections/header.h"

#include "data/board_text.h"
#include "style/color.h"
#include "style/fields.h"

namespace {

constexpr int kScreenWidth = 80;
constexpr int kTimeWidth = 17;  // "Time: hh:mm:ss am"
// Columns from the end of the time to the start of "Date: ", less one, when the pads are
// at least one space each.
constexpr int kBetweenTimeAndDate = 46;

// Minutes, seconds and the day are padded with a zero; the hour and month are not.
void WriteTwoDigits(Page& page, int value) {
    if (value < 10) WriteChar(page, '0');
    WriteInt(page, value);
}

int ShownHour(int hour) {
    if (hour == 0) return 12;
    return hour > 12 ? hour - 12 : hour;
}

void WriteTitleLine(Page& page) {
    SetColor(page, 12);
    BlinkOn(page);
    WriteSpaces(page, 22);
    WriteText(page, "Vantle");
    AttributesOff(page);
    SetColor(page, 9);
    WriteText(page, " v1.1");
    WriteLineEnd(page);
}

// Seventeen columns, so the name after it can be centred on the screen.
void WriteTime(Page& page, const ClockReading& clock) {
    SetColor(page, 2);
    WriteText(page, "Time: ");
    SetColor(page, 10);
    WriteInt(page, ShownHour(clock.hour), 2);
    WriteText(page, ":");
    WriteTwoDigits(page, clock.minute);
    WriteText(page, ":");
    WriteTwoDigits(page, clock.second);
    WriteText(page, clock.hour < 12 ? " am" : " pm");
}

void WriteDate(Page& page, const ClockReading& clock) {
    SetColor(page, 2);
    WriteText(page, "Date: ");
    SetColor(page, 10);
    WriteInt(page, clock.month);
    WriteText(page, "/");
    WriteTwoDigits(page, clock.day);
    WriteText(page, "/");
    WriteInt(page, clock.year);
}

}  // namespace

void WriteHeaderBlock(Page& page, std::string_view storedName, const ClockReading& clock) {
    std::string boardName = CleanBoardName(storedName);
    WriteTitleLine(page);
    int length = static_cast<int>(boardName.size());
    int leadPad = (kScreenWidth - length) / 2 - kTimeWidth;
    int tailPad = kBetweenTimeAndDate - leadPad - length;  // from the pad asked for, not written
    WriteTime(page, clock);
    WriteSpaces(page, leadPad);
    WriteText(page, boardName);
    WriteSpaces(page, tailPad);
    WriteDate(page, clock);
    WriteLineEnd(page);
    WriteLineEnd(page);
}
