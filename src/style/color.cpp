#include "style/color.h"

namespace {

constexpr char kEscape = 27;

std::string Sequence(const char* literal) { return std::string(1, kEscape) + literal; }

}  // namespace

std::string ColorSequence(PcColor n) {
    if (n < 0 || n > 15) return {};
    // The PC palette numbers blue 1 and red 4; ANSI numbers them the other way round.
    static constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};
    // Dark colours reset first, which also ends blink and bold; bright ones only add bold.
    std::string first = Sequence(n < 8 ? "[0m" : "[1m");
    std::string second = Sequence("[3") + kAnsiDigit[n % 8] + 'm';
    return first + second;
}

void SetColor(Page& page, PcColor n) {
    if (page.style.ansi) page.bytes += ColorSequence(n);
}

void BlinkOn(Page& page) {
    if (page.style.ansi) page.bytes += Sequence("[5m");
}

void AttributesOff(Page& page) {
    if (page.style.ansi) page.bytes += Sequence("[0m");
}
