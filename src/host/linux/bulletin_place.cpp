#include "host/linux/bulletin_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>

#include "host/linux/host_errors.h"

namespace {

// As many links as the kernel follows in one name.
constexpr int kMostLinks = 40;

Failure CreateFailure(const std::string& name, int error) {
    return FileFailure("create", name, error, Direction::Writing);
}

// A link leads into this directory, and it is missing or refused: the directory is what
// the sysop must mend, so the report names it.
Failure DirectoryFailure(const std::string& directory, int error) {
    Failure failure = CreateFailure(directory, error);
    if (error == ENOENT) failure.number = ErrorNumber::PathNotFound;
    return failure;
}

// A last component that is empty, "." or ".." names a directory, never a file.
bool NamesDirectory(const std::string& entry) {
    return entry.empty() || entry == "." || entry == "..";
}

// What creating a file by such a name meets: the directory, or the reason it is not there.
Failure NotAFile(int from, const std::string& path, const std::string& shown) {
    int handle = openat(from, path.c_str(), O_PATH | O_CLOEXEC);
    if (handle < 0) return CreateFailure(shown, errno);
    close(handle);
    return CreateFailure(shown, EISDIR);
}

int OpenDirectory(int from, const std::string& name) {
    return openat(from, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

int Descriptor(const BulletinPlace& place) { return static_cast<int>(place.directory); }

// Only for reports: the length of this name matters to nothing.
std::string ShownDirectory(const std::string& from, const std::string& directory) {
    if (directory[0] == '/' || from == ".") return directory;
    return from.back() == '/' ? from + directory : from + "/" + directory;
}

// Moves `place` to where its link points, relative to the link's own directory.
std::optional<Failure> FollowLink(BulletinPlace& place, const std::string& name) {
    char bytes[PATH_MAX];
    ssize_t length = readlinkat(Descriptor(place), place.entry.c_str(), bytes, sizeof bytes);
    if (length < 0) return CreateFailure(name, errno);
    if (static_cast<std::size_t>(length) == sizeof bytes) return CreateFailure(name, ENAMETOOLONG);
    std::string target(bytes, static_cast<std::size_t>(length));
    NameParts parts = SplitName(target);
    if (NamesDirectory(parts.entry)) return NotAFile(Descriptor(place), target, name);
    if (target.find('/') != std::string::npos) {
        std::string shown = ShownDirectory(place.directoryName, parts.directory);
        int directory = OpenDirectory(Descriptor(place), parts.directory);
        if (directory < 0) return DirectoryFailure(shown, errno);
        close(Descriptor(place));
        place.directory = directory;
        place.directoryName = shown;
    }
    place.entry = parts.entry;
    return std::nullopt;
}

// The place reached: the directory's identity, and the file's, which may not exist yet.
std::optional<Failure> Arrive(BulletinPlace& place, const struct stat* file,
                              const std::string& name) {
    struct stat directory;
    if (fstat(Descriptor(place), &directory) != 0) return CreateFailure(name, errno);
    place.directoryIdentity = IdentityOf(directory);
    if (file != nullptr) place.file = IdentityOf(*file);
    return std::nullopt;
}

// Walks `name` to its place; the place so far, and why it went no further.
std::optional<Failure> WalkToPlace(const std::string& name, BulletinPlace& place) {
    place.path = name;
    NameParts parts = SplitName(name);
    if (NamesDirectory(parts.entry)) return NotAFile(AT_FDCWD, name, name);
    place.directory = OpenDirectory(AT_FDCWD, parts.directory);
    if (place.directory < 0) {
        place.directory = kNoFile;
        return CreateFailure(name, errno);
    }
    place.directoryName = parts.directory;
    place.entry = parts.entry;
    for (int links = 0;; ++links) {
        struct stat file;
        bool exists = fstatat(Descriptor(place), place.entry.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists && errno != ENOENT) return CreateFailure(name, errno);
        if (!exists || !S_ISLNK(file.st_mode)) return Arrive(place, exists ? &file : nullptr, name);
        if (links == kMostLinks) return CreateFailure(name, ELOOP);
        if (std::optional<Failure> failure = FollowLink(place, name)) return failure;
    }
}

}  // namespace

NameParts SplitName(const std::string& name) {
    std::string::size_type slash = name.rfind('/');
    if (slash == std::string::npos) return {".", name};
    return {slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1)};
}

FileIdentity IdentityOf(const struct stat& info) {
    FileIdentity identity;
    if (S_ISREG(info.st_mode))
        identity.kind = FileKind::Regular;
    else if (S_ISDIR(info.st_mode))
        identity.kind = FileKind::Directory;
    else if (S_ISSOCK(info.st_mode))
        identity.kind = FileKind::Unsupported;
    else if (S_ISBLK(info.st_mode))
        identity.kind = FileKind::BlockDevice;
    else
        identity.kind = FileKind::Stream;
    identity.known = true;
    identity.device = info.st_dev;
    identity.number = info.st_ino;
    identity.links = static_cast<std::uint32_t>(info.st_nlink);
    identity.size = static_cast<std::uint64_t>(info.st_size);
    return identity;
}

Result<BulletinPlace> FindBulletinPlace(const std::string& name) {
    BulletinPlace place;
    std::optional<Failure> failure = WalkToPlace(name, place);
    if (!failure) return place;
    // The directory stays open only for a place the run will use.
    if (place.directory != kNoFile) close(Descriptor(place));
    return *failure;
}
