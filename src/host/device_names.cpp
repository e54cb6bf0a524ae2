#include "host/device_names.h"

#include <string>

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string_view LastComponent(std::string_view name) {
    std::size_t at = name.size();
    while (at > 0 && !IsSeparator(name[at - 1])) --at;
    std::string_view last = name.substr(at);
    // "C:COM1" is COM1 in drive C's current directory.
    if (at == 0 && last.size() >= 2 && last[1] == ':') last.remove_prefix(2);
    return last;
}

// The superscript digits 1, 2 and 3 in UTF-8, which Windows also takes after COM and LPT.
bool IsSuperscriptDigit(std::string_view text) {
    return text == "\xC2\xB9" || text == "\xC2\xB2" || text == "\xC2\xB3";
}

bool IsDeviceStem(std::string_view stem) {
    std::string upper;
    for (char c : stem) upper += Upper(c);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (upper == device) return true;
    if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0))
        return false;
    std::string_view digit = std::string_view(upper).substr(3);
    return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || IsSuperscriptDigit(digit);
}

}  // namespace

bool NamesADevice(std::string_view name) {
    std::string_view last = LastComponent(name);
    std::string_view stem = last.substr(0, last.find_first_of(".:"));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    return IsDeviceStem(stem);
}

bool NamesSystemDevice(std::string_view full) {
    if (full.size() < 4 || full[0] != '\\' || full[1] != '\\' || full[3] != '\\' ||
        (full[2] != '.' && full[2] != '?'))
        return false;
    std::string_view rest = full.substr(4);
    bool drivePath = rest.size() >= 3 && ((Upper(rest[0]) >= 'A' && Upper(rest[0]) <= 'Z')) &&
                     rest[1] == ':' && IsSeparator(rest[2]);
    bool share = rest.size() > 4 && Upper(rest[0]) == 'U' && Upper(rest[1]) == 'N' &&
                 Upper(rest[2]) == 'C' && rest[3] == '\\';
    return !drivePath && !share;
}

bool IsBareNul(std::string_view name) {
    return name.size() == 3 && Upper(name[0]) == 'N' && Upper(name[1]) == 'U' &&
           Upper(name[2]) == 'L';
}

bool NamesAStream(std::string_view name) {
    return LastComponent(name).find(':') != std::string_view::npos;
}
