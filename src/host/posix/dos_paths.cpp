#include "host/posix/dos_paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <optional>
#include <vector>

#include "host/board_files.h"
#include "host/program.h"

namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> Components(std::string_view path) {
    std::vector<std::string> parts;
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t slash = std::min(path.find('/', at), path.size());
        if (slash > at) parts.emplace_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return parts;
}

std::string Join(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// Follows `parts` down from `base`, each found whatever its case. With `mustExist`, false
// when a directory among them is missing.
bool WalkAnyCase(const std::string& base, const std::vector<std::string>& parts, std::string& path,
                 bool mustExist) {
    path = base;
    for (const std::string& part : parts) {
        std::string name =
            part == "." || part == ".." ? part : FindAnyCase(path.empty() ? "." : path, part);
        path = Join(path, name);
        if (mustExist && !IsDirectory(path)) return false;
    }
    return true;
}

std::string Parent(const std::string& directory) {
    std::string::size_type slash = directory.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : directory.substr(0, slash);
}

// The directory a path from a drive's root leads to. The drive's root is the nearest of
// the current directory and those above it under which the path's directories and the
// file exist; when none holds the file, the nearest under which the directories do.
std::optional<std::string> FromDriveRoot(const std::vector<std::string>& directories,
                                         const std::string& file) {
    std::optional<std::string> holdsDirectories;
    for (std::string root = CurrentDirectory();; root = Parent(root)) {
        std::string path;
        if (WalkAnyCase(root, directories, path, true)) {
            if (Exists(Join(path, FindAnyCase(path, file)))) return path;
            if (!holdsDirectories) holdsDirectories = path;
        }
        if (root == "/") return holdsDirectories;
    }
}

}  // namespace

TranslatedPath TranslateDosPath(std::string_view stored) {
    std::string path(stored);
    std::replace(path.begin(), path.end(), '\\', '/');
    bool drive =
        path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
    if (!drive) return {path, false};
    bool fromRoot = path.size() >= 3 && path[2] == '/';
    return {path.substr(fromRoot ? 3 : 2), fromRoot};
}

std::string FindAnyCase(const std::string& directory, const std::string& name) {
    if (Exists(Join(directory, name))) return name;
    DIR* entries = opendir(directory.c_str());
    if (entries == nullptr) return name;
    std::string best;
    while (dirent* entry = readdir(entries)) {
        std::string candidate = entry->d_name;
        if (SameIgnoringCase(candidate, name) && (best.empty() || candidate < best))
            best = candidate;
    }
    closedir(entries);
    return best.empty() ? name : best;
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FindStatusFile() { return FindAnyCase(".", "Status.Dat"); }

std::string HostDataPath(const std::string& dataPath) { return TranslateDosPath(dataPath).path; }

std::string HostDataDirectory(const std::string& dataPath) {
    Result<std::string> found = FindDataFile(dataPath, "Laston.Dat");
    if (!found.ok()) return {};
    std::string directory = found.value().substr(0, found.value().rfind('/') + 1);
    return directory.empty() || directory[0] != '/' ? Join(CurrentDirectory(), directory)
                                                    : directory;
}

std::string TranslatedDataFile(const std::string& dataPath, const std::string& fileName) {
    return TranslateDosPath(dataPath + fileName).path;
}

Result<std::string> FindDataFile(const std::string& dataPath, const std::string& fileName) {
    TranslatedPath translated = TranslateDosPath(dataPath + fileName);
    // No host name holds a NUL; taken as the end of the name, it would open another file.
    if (translated.path.find('\0') != std::string::npos)
        return Failure{ErrorNumber::PathNotFound,
                       "open " + translated.path + ": the data path holds a NUL byte",
                       FailureStage::NoDirectory};
    std::vector<std::string> directories = Components(translated.path);
    std::string file = directories.back();  // the file's name is never empty
    directories.pop_back();

    std::string path;
    if (!translated.fromDriveRoot) {
        std::string base = !translated.path.empty() && translated.path[0] == '/' ? "/" : "";
        WalkAnyCase(base, directories, path, false);
    } else if (std::optional<std::string> found = FromDriveRoot(directories, file)) {
        path = *found;
    } else {
        std::string held = translated.path.substr(0, translated.path.size() - file.size());
        return Failure{ErrorNumber::PathNotFound,
                       "open " + translated.path + ": no directory from " + CurrentDirectory() +
                           " up holds " + held,
                       FailureStage::NoDirectory};
    }
    return Join(path, FindAnyCase(path.empty() ? "." : path, file));
}
