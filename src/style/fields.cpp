#include "style/fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr int kSignificantDigits = 12;
constexpr int kMostKeptDigits = 11;

// The first twelve significant digits of |value|, truncated, and the power of ten of the
// first one. A double's exact decimal form has at most 767 significant digits, so asking
// for 770 gives it exactly and nothing is rounded before the digits are cut.
struct Digits {
    std::string digits;
    int exponent = 0;
};

Digits TruncatedDigits(double magnitude) {
    if (magnitude == 0) return {std::string(kSignificantDigits, '0'), 0};
    char text[800];
    auto result =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 770);
    std::string_view exact(text, result.ptr - text);  // "d.ddd…e±xx"
    Digits out;
    out.digits += exact[0];
    out.digits += exact.substr(2, kSignificantDigits - 1);
    // The exponent is parsed within the converted text; the buffer holds nothing after it.
    std::size_t e = exact.find('e') + 1;
    if (exact[e] == '+') ++e;
    std::from_chars(exact.data() + e, exact.data() + exact.size(), out.exponent);
    return out;
}

// Adds one unit in the last digit; a carry out of the first digit makes a new leading 1.
void RoundUp(Digits& kept) {
    for (auto digit = kept.digits.rbegin(); digit != kept.digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return;
        }
        *digit = '0';
    }
    kept.digits.insert(kept.digits.begin(), '1');
    ++kept.exponent;
}

// Keeps the digits down to the place of the last decimal asked for, never more than
// eleven; the first digit dropped decides, so halves go away from zero.
Digits RoundToDecimals(const Digits& all, int decimals) {
    int keep = std::min(kMostKeptDigits, all.exponent + 1 + decimals);
    if (keep < 0) return {};
    Digits kept{all.digits.substr(0, keep), all.exponent};
    if (all.digits[keep] >= '5') {
        if (keep == 0) return {"1", all.exponent + 1};
        RoundUp(kept);
    }
    return kept;
}

// The digit in the place of 10^place; zero beyond the kept digits.
char DigitAt(const Digits& kept, int place) {
    int index = kept.exponent - place;
    if (index < 0 || index >= static_cast<int>(kept.digits.size())) return '0';
    return kept.digits[index];
}

}  // namespace

std::string FormatReal(double value, int decimals) {
    decimals = std::clamp(decimals, 0, kMostKeptDigits);
    Digits kept = RoundToDecimals(TruncatedDigits(std::fabs(value)), decimals);
    std::string text = value < 0 ? "-" : "";
    for (int place = std::max(kept.exponent, 0); place >= 0; --place) text += DigitAt(kept, place);
    if (decimals > 0) text += '.';
    for (int place = -1; place >= -decimals; --place) text += DigitAt(kept, place);
    return text;
}

void WriteText(Page& page, std::string_view text, int width) {
    int pad = width - static_cast<int>(text.size());
    if (pad > 0) page.bytes.append(pad, ' ');
    page.bytes += text;
}

void WriteChar(Page& page, char byte, int width) {
    if (width > 1) page.bytes.append(width - 1, ' ');
    page.bytes += byte;
}

void WriteInt(Page& page, std::int64_t value, int width) {
    WriteText(page, std::to_string(value), width);
}

void WriteReal(Page& page, double value, int width, int decimals) {
    WriteText(page, FormatReal(value, decimals), width);
}

void WriteLineEnd(Page& page) { page.bytes += "\r\n"; }

void WriteSpaces(Page& page, int count) { WriteChar(page, ' ', count); }
