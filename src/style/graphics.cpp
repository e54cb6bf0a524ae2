#include "style/graphics.h"

#include <string>

#include "style/color.h"
#include "style/fields.h"

namespace {

// Widths of the plain stretches; the crossings between them stand under the table's bars.
constexpr int kRuleStretches[] = {8, 5, 4, 6, 4, 4, 4, 4, 4, 4, 4, 5, 4, 6};

std::string RuleLine(const PageStyle& style) {
    std::string line;
    for (int width : kRuleStretches) {
        if (!line.empty()) line += style.crossing;
        line.append(width, style.doubleLine);
    }
    return line;
}

}  // namespace

void WriteSeparator(Page& page) {
    SetColor(page, 1);
    WriteChar(page, page.style.bar);
    SetColor(page, 11);
}

void WriteRule(Page& page) {
    SetColor(page, 1);
    WriteText(page, RuleLine(page.style));
    WriteLineEnd(page);
}

void WriteMarker(Page& page) {
    SetColor(page, 4);
    WriteChar(page, page.style.marker);
}
