#include "data/shown_text.h"

namespace {

// The length of the UTF-8 character that starts `text`, or 0 where none does.
std::size_t Utf8Length(std::string_view text) {
    auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (lead >= 0xF5 || length == 0 || text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
    auto second = static_cast<unsigned char>(text[1]);
    // Overlong forms, surrogates and code points past U+10FFFF are no characters, and
    // U+0080 to U+009F are the 8-bit controls, which a terminal may act on.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90) ||
        (lead == 0xC2 && second < 0xA0))
        return 0;
    return length;
}

void AppendEscape(std::string& shown, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    if (byte == '\r' || byte == '\n' || byte == '\t') {
        shown += byte == '\r' ? "\\r" : byte == '\n' ? "\\n" : "\\t";
        return;
    }
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 15];
}

}  // namespace

std::string ShownText(std::string_view text, TextKind kind, Quotes quotes) {
    bool quoted = quotes == Quotes::Double;
    std::string shown = quoted ? "\"" : "";
    while (!text.empty()) {
        auto byte = static_cast<unsigned char>(text[0]);
        std::size_t length = kind == TextKind::Host && byte >= 128 ? Utf8Length(text) : 1;
        if (byte == '\\') {
            shown += "\\\\";
        } else if (length > 1 || (byte >= 32 && byte < 127 && !(quoted && byte == '"'))) {
            shown += text.substr(0, length);
        } else {
            AppendEscape(shown, byte);
            length = 1;
        }
        text.remove_prefix(length);
    }
    return quoted ? shown + "\"" : shown;
}
