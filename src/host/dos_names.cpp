#include "host/dos_names.h"

#include <string>

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDosSeparator(char c) { return c == '\\' || c == '/'; }

std::string_view LastComponent(std::string_view name) {
    std::size_t at = name.size();
    while (at > 0 && !IsDosSeparator(name[at - 1])) --at;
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
                     rest[1] == ':' && IsDosSeparator(rest[2]);
    bool share = rest.size() > 4 && Upper(rest[0]) == 'U' && Upper(rest[1]) == 'N' &&
                 Upper(rest[2]) == 'C' && rest[3] == '\\';
    return !drivePath && !share;
}

bool LeadsToADevice(std::string_view name, std::string_view full) {
    return NamesADevice(name) || NamesADevice(full) || NamesSystemDevice(full);
}

bool IsBareNul(std::string_view name) {
    return name.size() == 3 && Upper(name[0]) == 'N' && Upper(name[1]) == 'U' &&
           Upper(name[2]) == 'L';
}

bool NamesAStream(std::string_view name) {
    return LastComponent(name).find(':') != std::string_view::npos;
}

namespace {

bool StartsWith(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (Upper(text[i]) != Upper(start[i])) return false;
    return true;
}

// Where the directories below the volume's root begin.
std::size_t BelowTheRoot(const std::string& path) {
    auto afterSeparators = [&](std::size_t from, int count) {
        for (; count > 0; --count) {
            from = path.find('\\', from);
            if (from == std::string::npos) return path.size();
            ++from;
        }
        return from;
    };
    if (StartsWith(path, "\\\\?\\UNC\\") || StartsWith(path, "\\\\.\\UNC\\"))
        return afterSeparators(8, 2);
    if (StartsWith(path, "\\\\?\\") || StartsWith(path, "\\\\.\\")) return afterSeparators(4, 1);
    if (StartsWith(path, "\\\\")) return afterSeparators(2, 2);
    return afterSeparators(0, 1);
}

}  // namespace

bool IsVolumeRoot(const std::string& directory) {
    return BelowTheRoot(directory) >= directory.size();
}

std::string ParentOf(const std::string& directory) {
    if (IsVolumeRoot(directory)) return {};
    std::size_t end = directory.find_last_of('\\', directory.size() - 2);
    return directory.substr(0, end + 1);
}

std::vector<std::string> DirectoriesOnTheWay(const std::string& directory) {
    std::vector<std::string> steps;
    for (std::size_t end = BelowTheRoot(directory); end < directory.size(); end += 1) {
        end = directory.find('\\', end);
        if (end == std::string::npos) break;
        steps.push_back(directory.substr(0, end + 1));
    }
    if (steps.empty() || steps.back() != directory) steps.push_back(directory);
    return steps;
}

std::string WithoutLongPrefix(const std::string& path) {
    const std::string_view drive = "\\\\?\\", share = "\\\\?\\UNC\\";
    if (path.starts_with(share)) return std::string(1, '\\').append(path, share.size() - 1);
    if (path.starts_with(drive) && path.size() > 5 && path[5] == ':')
        return path.substr(drive.size());
    return path;
}
