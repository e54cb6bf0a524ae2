#include "host/posix/name_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <optional>

#include "host/posix/errors.h"
#include "host/posix/identity.h"
#include "host/posix/system.h"

namespace {

// As many links as the kernel follows in one name.
constexpr int kMostLinks = 40;

// A component still to walk, and whether it came from a link rather than the name given.
struct Component {
    std::string name;
    bool fromLink = false;
    bool last = false;
};

struct Walking {
    int links = 0;
    std::deque<Component> left;
    Walk walk;
};

std::string Join(const std::string& directory, const std::string& entry) {
    if (directory == ".") return entry;
    return directory.back() == '/' ? directory + entry : directory + "/" + entry;
}

// Puts the components of `path` before those left; the last of them ends the walk only if
// nothing followed it.
void Push(Walking& walking, const std::string& path, bool fromLink) {
    std::deque<Component> parts;
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t slash = std::min(path.find('/', at), path.size());
        std::string part = path.substr(at, slash - at);
        // An empty last component ("name/") asks for a directory, as "." does; in a link's
        // target with more of the name after it, the slash is only a separator.
        bool endsTheWalk = slash == path.size() && walking.left.empty();
        if (!part.empty() || endsTheWalk) parts.push_back({part, fromLink, false});
        at = slash + 1;
    }
    if (!parts.empty() && walking.left.empty()) parts.back().last = true;
    walking.left.insert(walking.left.begin(), parts.begin(), parts.end());
}

// An empty, "." or ".." last component names a directory, never a file.
bool NamesDirectory(const std::string& entry) {
    return entry.empty() || entry == "." || entry == "..";
}

void Replace(int& descriptor, int with) {
    if (descriptor >= 0) close(descriptor);
    descriptor = with;
}

int OpenToLook(int directory, const char* name, int flags = 0) {
    return openat(directory, name, LookOnlyFlags() | O_CLOEXEC | flags);
}

// The entry `found` in the directory the walk stands in, as a step of the way.
void Record(WalkedName& at, const std::string& entry, const struct stat& info) {
    at.way.push_back({Join(at.directoryName, entry), IdentityOf(info, at.directory, entry),
                      at.directoryName, IdentityOfOpen(at.directory), false});
}

Status Fail(int error) { return StatusOf(error); }

std::optional<Status> ReadLink(Walking& walking, int link, const std::string& shown,
                               std::string& target) {
    char bytes[PATH_MAX];
    ssize_t length = readlinkat(link, "", bytes, sizeof bytes);
    if (length < 0) return Fail(errno);
    if (static_cast<std::size_t>(length) == sizeof bytes) return Fail(ENAMETOOLONG);
    if (length == 0) {
        walking.walk.where = shown;
        return Fail(ENOENT);
    }
    target.assign(bytes, static_cast<std::size_t>(length));
    return std::nullopt;
}

// Follows the link `entry`, open as `link`: its target's components go first, from the
// root for an absolute one.
std::optional<Status> FollowLink(Walking& walking, WalkedName& at, const Component& entry,
                                 int link, const struct stat& info) {
    Record(at, entry.name, info);
    if (++walking.links > kMostLinks) return Fail(ELOOP);
    std::string target;
    if (std::optional<Status> failure =
            ReadLink(walking, link, Join(at.directoryName, entry.name), target))
        return failure;
    Push(walking, target, true);
    if (target[0] == '/') {
        Replace(at.directory, OpenToLook(AT_FDCWD, "/", O_DIRECTORY));
        at.directoryName.assign(1, '/');  // not = "/", which GCC 12 warns of wrongly
    }
    return std::nullopt;
}

// `entry`, open as `found`, is reached: the end of the walk if it is the last component,
// otherwise the directory the walk goes on in.
std::optional<Status> Reach(WalkedName& at, const Component& entry, int found,
                            const struct stat& info) {
    if (entry.last) {
        at.entry = entry.name;
        at.node = found;
        at.file = info;
        return std::nullopt;
    }
    if (!S_ISDIR(info.st_mode)) {
        close(found);
        return Fail(ENOTDIR);
    }
    Record(at, entry.name, info);
    Replace(at.directory, found);
    at.directoryName = Join(at.directoryName, entry.name);
    return std::nullopt;
}

// The kernel's own links, such as /proc/self/fd/1 to a pipe, name nothing a walk could
// reach; they are the process's own, and the kernel follows them.
std::optional<Status> FollowByKernel(WalkedName& at, const Component& entry) {
    int found = OpenToLook(at.directory, entry.name.c_str());
    if (found < 0) return Fail(errno);
    struct stat info;
    if (fstat(found, &info) != 0) {
        int error = errno;
        close(found);
        return Fail(error);
    }
    return Reach(at, entry, found, info);
}

// A component missing: the end of the walk for the last one, where a file may be made;
// otherwise a directory that is missing, named as the sysop must mend it when a link led
// there.
std::optional<Status> Missing(Walking& walking, WalkedName& at, const Component& entry,
                              int error) {
    if (error == ENOENT && entry.last) {
        at.entry = entry.name;
        return std::nullopt;
    }
    if (!entry.fromLink) return Fail(error);
    walking.walk.where = Join(at.directoryName, entry.name);
    Status status = Fail(error);
    if (error == ENOENT) status.outcome = Outcome::NoPath;
    return status;
}

std::optional<Status> Step(Walking& walking, WalkedName& at, const Component& entry) {
    if (entry.last && NamesDirectory(entry.name)) {
        at.entry = entry.name;
        at.node = OpenToLook(at.directory, entry.name.empty() ? "." : entry.name.c_str());
        if (at.node < 0 || fstat(at.node, &at.file) != 0) return Fail(errno);
        return std::nullopt;
    }
    if (entry.name == "." || entry.name == "..") {
        int next = OpenToLook(at.directory, entry.name.c_str(), O_DIRECTORY);
        if (next < 0) return Fail(errno);
        // A directory gone up to is on the way as much as one gone down to; what holds it
        // is not looked at from here.
        if (entry.name == "..")
            at.way.push_back({Join(at.directoryName, entry.name), IdentityOfOpen(next), "", {},
                              false});
        Replace(at.directory, next);
        at.directoryName = Join(at.directoryName, entry.name);
        return std::nullopt;
    }
    int found = OpenToLook(at.directory, entry.name.c_str(), O_NOFOLLOW);
    if (found < 0) return Missing(walking, at, entry, errno);
    struct stat info;
    if (fstat(found, &info) != 0) {
        int error = errno;
        close(found);
        return Fail(error);
    }
    if (S_ISLNK(info.st_mode)) {
        std::optional<Status> failure = HoldsKernelLinks(at.directory)
                                            ? FollowByKernel(at, entry)
                                            : FollowLink(walking, at, entry, found, info);
        close(found);
        return failure;
    }
    return Reach(at, entry, found, info);
}

}  // namespace

Walk WalkName(const std::string& name) {
    Walking walking;
    WalkedName& at = walking.walk.name;
    if (name.empty()) {
        walking.walk.status = Fail(ENOENT);
        return walking.walk;
    }
    bool absolute = name[0] == '/';
    at.directory = OpenToLook(AT_FDCWD, absolute ? "/" : ".", O_DIRECTORY);
    at.directoryName.assign(1, absolute ? '/' : '.');
    if (at.directory < 0) {
        walking.walk.status = Fail(errno);
        return walking.walk;
    }
    Push(walking, absolute ? name.substr(1) : name, false);
    while (!walking.left.empty()) {
        Component entry = walking.left.front();
        walking.left.pop_front();
        if (std::optional<Status> failure = Step(walking, at, entry)) {
            CloseWalked(at);
            walking.walk.status = *failure;
            return walking.walk;
        }
    }
    // The directory that holds the file ends the way, when the way reached it last.
    if (!at.way.empty() && IsSameFile(at.way.back().entry, IdentityOfOpen(at.directory)))
        at.way.back().last = true;
    return walking.walk;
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
    int file = ReopenNode(held.node, flags);
    if (file >= 0 || errno != ENOENT) return file;
    // Without a way to reopen it, the name is opened again and must still be the same file.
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
