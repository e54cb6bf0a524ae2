#include "host/posix/name_walk.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <optional>

namespace {

// As many links as the kernel follows in one name.
constexpr int kMostLinks = 40;

// A component still to walk, and whether it came from a link rather than the name given.
struct Component {
    std::string name;
    bool fromLink = false;
    bool last = false;
};

struct Walk {
    const std::string& name;
    const char* operation;
    Direction direction;
    bool asRoot;
    int links = 0;
    std::deque<Component> left;
};

Failure WalkFailure(const Walk& walk, const std::string& shown, int error) {
    return FileFailure(walk.operation, shown, error, walk.direction);
}

std::string Join(const std::string& directory, const std::string& entry) {
    if (directory == ".") return entry;
    return directory.back() == '/' ? directory + entry : directory + "/" + entry;
}

// Puts the components of `path` before those left; the last of them ends the walk only if
// nothing followed it.
void Push(Walk& walk, const std::string& path, bool fromLink) {
    std::deque<Component> parts;
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t slash = std::min(path.find('/', at), path.size());
        std::string part = path.substr(at, slash - at);
        // An empty last component ("name/") asks for a directory, as "." does; in a link's
        // target with more of the name after it, the slash is only a separator.
        bool endsTheWalk = slash == path.size() && walk.left.empty();
        if (!part.empty() || endsTheWalk) parts.push_back({part, fromLink, false});
        at = slash + 1;
    }
    if (!parts.empty() && walk.left.empty()) parts.back().last = true;
    walk.left.insert(walk.left.begin(), parts.begin(), parts.end());
}

// An empty, "." or ".." last component names a directory, never a file.
bool NamesDirectory(const std::string& entry) {
    return entry.empty() || entry == "." || entry == "..";
}

void Replace(int& descriptor, int with) {
    if (descriptor >= 0) close(descriptor);
    descriptor = with;
}

// A run as root follows only root's own links: another user's link could lead it to any
// file on the machine, to be written or shown, even from a directory that user owns.
bool MayFollow(const Walk& walk, const struct stat& link) {
    return !walk.asRoot || link.st_uid == 0;
}

bool OnProcFileSystem(int directory) {
    struct statfs system;
    return fstatfs(directory, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

std::optional<Failure> ReadLink(Walk& walk, int link, const WalkedName& at,
                                const std::string& entry, std::string& target) {
    char bytes[PATH_MAX];
    ssize_t length = readlinkat(link, "", bytes, sizeof bytes);
    if (length < 0) return WalkFailure(walk, walk.name, errno);
    if (static_cast<std::size_t>(length) == sizeof bytes)
        return WalkFailure(walk, walk.name, ENAMETOOLONG);
    if (length == 0) return WalkFailure(walk, Join(at.directoryName, entry), ENOENT);
    target.assign(bytes, static_cast<std::size_t>(length));
    return std::nullopt;
}

// Follows the link `entry`, open as `link`: its target's components go first, from the
// root for an absolute one.
std::optional<Failure> FollowLink(Walk& walk, WalkedName& at, const Component& entry, int link,
                                  const struct stat& info) {
    if (!MayFollow(walk, info))
        return Failure{ErrorNumber::AccessDenied,
                       std::string(walk.operation) + " " + walk.name + ": the link " +
                           Join(at.directoryName, entry.name) +
                           " is another user's, and a run as root follows only root's links"};
    if (++walk.links > kMostLinks) return WalkFailure(walk, walk.name, ELOOP);
    std::string target;
    if (std::optional<Failure> failure = ReadLink(walk, link, at, entry.name, target))
        return failure;
    Push(walk, target, true);
    if (target[0] == '/') {
        Replace(at.directory, open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        at.directoryName.assign(1, '/');  // not = "/", which GCC 12 warns of wrongly
    }
    return std::nullopt;
}

// `entry`, open as `found`, is reached: the end of the walk if it is the last component,
// otherwise the directory the walk goes on in.
std::optional<Failure> Reach(Walk& walk, WalkedName& at, const Component& entry, int found,
                             const struct stat& info) {
    if (entry.last) {
        at.entry = entry.name;
        at.node = found;
        at.file = info;
        return std::nullopt;
    }
    if (!S_ISDIR(info.st_mode)) {
        close(found);
        return WalkFailure(walk, walk.name, ENOTDIR);
    }
    Replace(at.directory, found);
    at.directoryName = Join(at.directoryName, entry.name);
    return std::nullopt;
}

// The kernel's own links, such as /proc/self/fd/1 to a pipe, name nothing a walk could
// reach; they are the process's own, and the kernel follows them.
std::optional<Failure> FollowByKernel(Walk& walk, WalkedName& at, const Component& entry) {
    int found = openat(at.directory, entry.name.c_str(), O_PATH | O_CLOEXEC);
    if (found < 0) return WalkFailure(walk, walk.name, errno);
    struct stat info;
    if (fstat(found, &info) != 0) {
        close(found);
        return WalkFailure(walk, walk.name, errno);
    }
    return Reach(walk, at, entry, found, info);
}

// A component missing: the end of the walk for the last one, where a file may be made;
// otherwise the directory that is missing, named as the sysop must mend it.
std::optional<Failure> Missing(Walk& walk, WalkedName& at, const Component& entry, int error) {
    if (error == ENOENT && entry.last) {
        at.entry = entry.name;
        return std::nullopt;
    }
    if (!entry.fromLink) return WalkFailure(walk, walk.name, error);
    Failure failure = WalkFailure(walk, Join(at.directoryName, entry.name), error);
    if (error == ENOENT) failure.number = ErrorNumber::PathNotFound;
    return failure;
}

std::optional<Failure> Step(Walk& walk, WalkedName& at, const Component& entry) {
    if (entry.last && NamesDirectory(entry.name)) {
        at.entry = entry.name;
        at.node = openat(at.directory, entry.name.empty() ? "." : entry.name.c_str(),
                         O_PATH | O_CLOEXEC);
        if (at.node < 0 || fstat(at.node, &at.file) != 0) return WalkFailure(walk, walk.name, errno);
        return std::nullopt;
    }
    if (entry.name == "." || entry.name == "..") {
        int next = openat(at.directory, entry.name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0) return WalkFailure(walk, walk.name, errno);
        Replace(at.directory, next);
        at.directoryName = Join(at.directoryName, entry.name);
        return std::nullopt;
    }
    int found = openat(at.directory, entry.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (found < 0) return Missing(walk, at, entry, errno);
    struct stat info;
    if (fstat(found, &info) != 0) {
        close(found);
        return WalkFailure(walk, walk.name, errno);
    }
    if (S_ISLNK(info.st_mode)) {
        std::optional<Failure> failure = OnProcFileSystem(at.directory)
                                             ? FollowByKernel(walk, at, entry)
                                             : FollowLink(walk, at, entry, found, info);
        close(found);
        return failure;
    }
    return Reach(walk, at, entry, found, info);
}

}  // namespace

Result<WalkedName> WalkName(const std::string& name, const char* operation, Direction direction) {
    Walk walk{name, operation, direction, geteuid() == 0, 0, {}};
    if (name.empty()) return WalkFailure(walk, name, ENOENT);
    WalkedName at;
    bool absolute = name[0] == '/';
    at.directory = open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    at.directoryName.assign(1, absolute ? '/' : '.');
    if (at.directory < 0) return WalkFailure(walk, name, errno);
    Push(walk, absolute ? name.substr(1) : name, false);
    while (!walk.left.empty()) {
        Component entry = walk.left.front();
        walk.left.pop_front();
        if (std::optional<Failure> failure = Step(walk, at, entry)) {
            CloseWalked(at);
            return *failure;
        }
    }
    return at;
}

void CloseWalked(WalkedName& walked) {
    Replace(walked.directory, -1);
    Replace(walked.node, -1);
}

int OpenHeld(const HeldFile& held, int flags) {
    if (held.node < 0) {
        errno = ENOENT;
        return -1;
    }
    // Opening the walk's own descriptor through /proc reaches exactly the file it holds.
    std::string node = "/proc/self/fd/" + std::to_string(held.node);
    int file = open(node.c_str(), flags | O_CLOEXEC | O_NOCTTY);
    if (file >= 0 || errno != ENOENT) return file;
    // Without /proc, the name is opened again and must still be the same file.
    file = openat(held.directory, held.entry.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    struct stat info;
    if (file >= 0 && (fstat(file, &info) != 0 || info.st_dev != held.device ||
                      info.st_ino != held.number)) {
        close(file);
        errno = ESTALE;
        return -1;
    }
    return file;
}

int OpenWalked(const WalkedName& walked, int flags) {
    return OpenHeld({walked.node, walked.directory, walked.entry, walked.file.st_dev,
                     walked.file.st_ino},
                    flags);
}
