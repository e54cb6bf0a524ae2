#include "host/windows/way_to.h"

#include <cwctype>

namespace {

bool StartsWith(const std::wstring& text, const std::wstring& start) {
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (std::towupper(text[i]) != std::towupper(start[i])) return false;
    return true;
}

// Where the directories below the volume's root begin.
std::size_t BelowTheRoot(const std::wstring& path) {
    auto afterSeparators = [&](std::size_t from, int count) {
        for (; count > 0; --count) {
            from = path.find(L'\\', from);
            if (from == std::wstring::npos) return path.size();
            ++from;
        }
        return from;
    };
    if (StartsWith(path, L"\\\\?\\UNC\\") || StartsWith(path, L"\\\\.\\UNC\\"))
        return afterSeparators(8, 2);
    if (StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) return afterSeparators(4, 1);
    if (StartsWith(path, L"\\\\")) return afterSeparators(2, 2);
    return afterSeparators(0, 1);
}

}  // namespace

bool IsVolumeRoot(const std::wstring& directory) {
    return BelowTheRoot(directory) >= directory.size();
}

std::wstring ParentOf(const std::wstring& directory) {
    if (IsVolumeRoot(directory)) return {};
    std::size_t end = directory.find_last_of(L'\\', directory.size() - 2);
    return directory.substr(0, end + 1);
}

std::vector<std::wstring> DirectoriesOnTheWay(const std::wstring& directory) {
    std::vector<std::wstring> steps;
    for (std::size_t end = BelowTheRoot(directory); end < directory.size(); end += 1) {
        end = directory.find(L'\\', end);
        if (end == std::wstring::npos) break;
        steps.push_back(directory.substr(0, end + 1));
    }
    if (steps.empty() || steps.back() != directory) steps.push_back(directory);
    return steps;
}
