#include "style/graphics.h"

#include <string>

#include "style/colour.h"
#include "style/fields.h"

namespace {

constexpr char kCp437Bar = '\xB3';
constexpr char kCp437DoubleLine = '\xCD';
constexpr char kCp437Crossing = '\xD8';
constexpr char kCp437Marker = '\xAE';

// Widths of the plain stretches; the crossings between them stand under the table's bars.
constexpr int kRuleStretches[] = {8, 5, 4, 6, 4, 4, 4, 4, 4, 4, 4, 5, 4, 6};

std::string RuleLine(bool ibm) {
    std::string line;
    for (int width : kRuleStretches) {
        if (!line.empty()) line += ibm ? kCp437Crossing : '|';
        line.append(width, ibm ? kCp437DoubleLine : '=');
    }
    return line;
}

}  // namespace

char MarkerChar(const BulletinMode& mode) { return mode.ibmGraphics ? kCp437Marker : '*'; }

void WriteSeparator(Page& page) {
    SetColor(page, 1);
    WriteChar(page, page.mode.ibmGraphics ? kCp437Bar : '|');
    SetColor(page, 11);
}

void WriteRule(Page& page) {
    SetColor(page, 1);
    WriteText(page, RuleLine(page.mode.ibmGraphics));
    WriteLineEnd(page);
}

void WriteMarker(Page& page) {
    SetColor(page, 4);
    WriteChar(page, MarkerChar(page.mode));
}
