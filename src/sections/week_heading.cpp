#include "sections/week_heading.h"

#include "style/color.h"
#include "style/fields.h"
#include "style/graphics.h"

namespace {

struct ColumnHeading {
    const char* top;
    const char* bottom;
    int width;
};

// Each name is split over the two lines; the widths put the bars on the rule's crossings.
constexpr ColumnHeading kColumns[] = {
    {"", "Date  ", 8},   {"Mins ", "Activ", 5}, {"", "Call", 4},     {"", "%Activ", 6},
    {"#New", "User", 4}, {"Tim/", "User", 4},   {"Pub ", "Post", 4}, {"Priv", "Post", 4},
    {"Net ", "Mail", 4}, {"", "Errs", 4},       {"", "#ULs", 4},     {"", "UL-k ", 5},
    {"", "#DLs", 4},     {"", "DL-k", 4}};

constexpr int kColumnCount = sizeof kColumns / sizeof kColumns[0];

}  // namespace

void WriteWeekHeading(Page& page) {
    // The top line has nothing over the last column, so it ends with a bar.
    WriteText(page, kColumns[0].top, kColumns[0].width);
    for (int column = 1; column < kColumnCount - 1; ++column) {
        WriteSeparator(page);
        WriteText(page, kColumns[column].top, kColumns[column].width);
    }
    WriteSeparator(page);
    WriteLineEnd(page);

    SetColor(page, 11);
    WriteText(page, kColumns[0].bottom, kColumns[0].width);
    for (int column = 1; column < kColumnCount; ++column) {
        WriteSeparator(page);
        WriteText(page, kColumns[column].bottom, kColumns[column].width);
    }
    WriteLineEnd(page);

    WriteRule(page);
}
