/*
 * Prepares pages for comparison line by line: PageLines splits a page at CR LF, and WithGlyphs
 * redraws a plain line in a given style.
 */
#include "page_lines.h"

std::string WithGlyphs(std::string plainLine, const PageStyle& style) {
    // Decided before any character changes: "|==|" is a rule, while "| a = b |" keeps its "=".
    bool rule = !plainLine.empty() && plainLine.find_first_not_of("=|") == std::string::npos;
    for (char& c : plainLine) {
        if (rule)
            c = c == '=' ? style.doubleLine : style.crossing;
        else if (c == '|')
            c = style.bar;
        else if (c == '*')
            c = style.marker;
    }
    return plainLine;
}

std::vector<std::string> PageLines(const std::string& page) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < page.size()) {
        std::size_t end = page.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back("<unterminated: " + page.substr(at) + ">");
            break;
        }
        lines.push_back(page.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}
