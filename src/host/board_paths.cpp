#include "host/board_paths.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "data/board_text.h"
#include "data/code_page_437.h"
#include "host/file_failure.h"
#include "host/host_calls.h"

namespace {

const char* const kDataFiles[] = {"Laston.Dat", "Zlog.Dat"};

bool TakesPathsAsDos() { return Calls().facts.drives && Calls().facts.namesIgnoreCase; }

// A stored path in the host's form: on a host without drives, backslashes become the
// host's separator and a leading drive letter is taken off. `fromDriveRoot` tells whether
// the path named the drive's root ("C:\BBS\") rather than the drive's current directory
// ("C:BBS\"), which is the board's.
struct TranslatedPath {
    std::string path;
    bool fromDriveRoot = false;
};

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

TranslatedPath Translate(std::string_view stored) {
    if (Calls().facts.namesInUnicode) return {Utf8FromCodePage437(stored), false};
    if (TakesPathsAsDos()) return {std::string(stored), false};
    std::string path(stored);
    std::replace(path.begin(), path.end(), '\\', Calls().facts.separators[0]);
    bool drive = path.size() >= 2 && path[1] == ':' && IsLetter(path[0]);
    if (!drive) return {path, false};
    bool fromRoot = path.size() >= 3 && IsSeparator(path[2]);
    return {path.substr(fromRoot ? 3 : 2), fromRoot};
}

std::vector<std::string> Components(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (std::size_t end = 0; end <= path.size(); ++end) {
        if (end < path.size() && !IsSeparator(path[end])) continue;
        if (end > at) parts.emplace_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

bool IsListed(const std::vector<std::string>& entries, const std::string& name) {
    return std::find(entries.begin(), entries.end(), name) != entries.end();
}

// The entry of `directory` that `name` finds: the exact name if it is there, otherwise the
// first in byte order that differs only in ASCII case, otherwise `name` itself.
std::string FindAnyCase(const std::string& directory, const std::string& name) {
    if (Calls().facts.namesIgnoreCase || name == "." || name == "..") return name;
    std::vector<std::string> entries;
    if (!Calls().listDirectory(directory.empty() ? "." : directory, entries).ok() ||
        IsListed(entries, name))
        return name;
    std::string best;
    for (const std::string& entry : entries)
        if (SameIgnoringCase(entry, name) && (best.empty() || entry < best)) best = entry;
    return best.empty() ? name : best;
}

// Follows `parts` down from `base`, each found whatever its case; one that is missing, and
// all after it, stay as the path spells them, for the open to say what is missing.
std::string WalkAnyCase(const std::string& base, const std::vector<std::string>& parts) {
    std::string path = base;
    for (const std::string& part : parts) path = JoinName(path, FindAnyCase(path, part));
    return path;
}

std::string Parent(const std::string& directory) { return SplitName(directory).directory; }

bool HoldsADataFile(const std::string& directory) {
    for (const char* file : kDataFiles)
        if (Calls().identify(JoinName(directory, FindAnyCase(directory, file))).known) return true;
    return false;
}

// A drive's root, for a path from it: the nearest of the current directory and those above
// it that holds the path's first directory. The climb stops there, so that a board whose
// directories are missing never reads another board's, higher up, that has them.
std::optional<std::string> DriveRoot(const std::vector<std::string>& directories) {
    std::string start = Calls().fullName(".");
    for (std::string root = start;; root = Parent(root)) {
        bool holds = directories.empty() ? HoldsADataFile(root)
                                         : IsDirectory(JoinName(root, FindAnyCase(root, directories[0])));
        if (holds) return root;
        if (Parent(root) == root) return directories.empty() ? std::optional(start) : std::nullopt;
    }
}

}  // namespace

std::string FindStatusFile() { return FindAnyCase(".", "Status.Dat"); }

DataDirectory FindDataDirectory(const std::string& dataPath) {
    TranslatedPath translated = Translate(dataPath);
    DataDirectory data{translated.path, {}, {}, {}};
    // No host name holds a NUL; taken as the end of the name, it would open another file.
    if (translated.path.find('\0') != std::string::npos) {
        data.unfit = "the data path holds a NUL byte";
        return data;
    }
    std::vector<std::string> directories = Components(translated.path);
    if (!translated.path.empty() && !IsSeparator(translated.path.back())) {
        data.prefix = directories.back();
        directories.pop_back();
    }
    if (TakesPathsAsDos()) {
        data.directory = translated.path.substr(0, translated.path.size() - data.prefix.size());
        return data;
    }
    std::string base;
    if (translated.fromDriveRoot) {
        std::optional<std::string> root = DriveRoot(directories);
        if (!root) {
            data.unfit = "no directory from " + Calls().fullName(".") + " up holds " +
                         directories[0] + Calls().facts.separators[0];
            return data;
        }
        base = *root;
    } else if (!translated.path.empty() && IsSeparator(translated.path[0])) {
        base = std::string(1, translated.path[0]);
    }
    data.directory = WalkAnyCase(base, directories);
    return data;
}

Result<std::string> FindDataFile(const DataDirectory& data, const std::string& fileName) {
    if (!data.unfit.empty())
        return Failure{ErrorNumber::PathNotFound, "open " + data.path + fileName + ": " + data.unfit,
                       FailureStage::NoDirectory};
    return JoinName(data.directory, FindAnyCase(data.directory, data.prefix + fileName));
}

std::string DataFileName(const DataDirectory& data, const std::string& fileName) {
    Result<std::string> found = FindDataFile(data, fileName);
    return found.ok() ? found.value() : data.path + fileName;
}

std::string FullDataDirectory(const DataDirectory& data) {
    if (!data.unfit.empty()) return {};
    std::string full = Calls().fullName(data.directory.empty() ? "." : data.directory);
    if (full.empty() || !IsSeparator(full.back())) full += Calls().facts.separators[0];
    return full;
}
