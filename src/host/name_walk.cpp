#include "host/name_walk.h"

#include <algorithm>
#include <deque>
#include <optional>

namespace {

// At most as many links in one name as Linux follows (the BSDs stop at 32): a loop ends there.
constexpr int kMostLinks = 40;

// A component still to walk, and whether it came from a link rather than the name given.
struct Component {
    std::string name;
    bool fromLink = false;
    bool last = false;
};

struct Walking {
    const HostCalls& host;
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

void Replace(const HostCalls& host, HostFile& file, HostFile with) {
    if (file != kNoFile) host.close(file);
    file = with;
}

// The entry `entry` in the directory the walk stands in, as a step of the way.
void Record(const HostCalls& host, WalkedName& at, const std::string& entry,
            const FileIdentity& identity) {
    at.way.push_back({Join(at.directoryName, entry), identity, at.directoryName,
                      host.identifyOpen(at.directory), false});
}

// Follows the link `entry`, open as `link`: its target's components go first, from the
// root for an absolute one.
std::optional<Status> FollowLink(Walking& walking, WalkedName& at, const Component& entry,
                                 HostFile link, const FileIdentity& identity) {
    const HostCalls& host = walking.host;
    Record(host, at, entry.name, identity);
    if (++walking.links > kMostLinks) return Status{Outcome::TooManyLinks, 0};
    std::string target;
    Status read = host.readLink(link, target);
    // A link that leads nowhere is named itself.
    if (read.is(Outcome::Missing)) walking.walk.where = Join(at.directoryName, entry.name);
    if (!read.ok()) return read;
    Push(walking, target, true);
    if (target[0] == '/') {
        HostFile root = kNoFile;
        host.openWalkStart(true, root);
        // Should the root not open, the next component fails on it, in the host's words.
        Replace(host, at.directory, root);
        at.directoryName.assign(1, '/');  // not = "/", which GCC 12 warns of wrongly
    }
    return std::nullopt;
}

// A name that goes on past a file fails as the host fails to walk into one, in its words.
Status GoingOnInto(const HostCalls& host, HostFile file) {
    HostFile inside = kNoFile;
    Status status = host.openEntry(file, ".", Looking::OnlyDirectory, inside);
    if (!status.ok()) return status;
    host.close(inside);
    return {Outcome::NoPath, 0};
}

// `entry`, open as `found`, is reached: the end of the walk if it is the last component,
// otherwise the directory the walk goes on in.
std::optional<Status> Reach(const HostCalls& host, WalkedName& at, const Component& entry,
                            HostFile found, const FileIdentity& identity) {
    if (entry.last) {
        at.entry = entry.name;
        at.node = found;
        at.file = identity;
        return std::nullopt;
    }
    if (identity.kind != FileKind::Directory) {
        Status status = GoingOnInto(host, found);
        host.close(found);
        return status;
    }
    Record(host, at, entry.name, identity);
    Replace(host, at.directory, found);
    at.directoryName = Join(at.directoryName, entry.name);
    return std::nullopt;
}

// The entry `entry` of the directory the walk stands in, open as `found`, looked at.
Status Identify(const HostCalls& host, const WalkedName& at, const std::string& entry,
                HostFile found, FileIdentity& identity) {
    Status status = host.identifyEntry(at.directory, entry, found, identity);
    if (!status.ok()) host.close(found);
    return status;
}

// The kernel's own links, such as /proc/self/fd/1 to a pipe, name nothing a walk could
// reach; they are the process's own, and the kernel follows them.
std::optional<Status> FollowByKernel(const HostCalls& host, WalkedName& at,
                                     const Component& entry) {
    HostFile found = kNoFile;
    Status status = host.openEntry(at.directory, entry.name, Looking::FollowingLinks, found);
    if (!status.ok()) return status;
    FileIdentity identity;
    status = Identify(host, at, entry.name, found, identity);
    if (!status.ok()) return status;
    return Reach(host, at, entry, found, identity);
}

// A component missing: the end of the walk for the last one, where a file may be made;
// otherwise a directory that is missing, named as the sysop must mend it when a link led
// there.
std::optional<Status> Missing(Walking& walking, WalkedName& at, const Component& entry,
                              Status status) {
    if (status.is(Outcome::Missing) && entry.last) {
        at.entry = entry.name;
        return std::nullopt;
    }
    if (!entry.fromLink) return status;
    walking.walk.where = Join(at.directoryName, entry.name);
    if (status.is(Outcome::Missing)) status.outcome = Outcome::NoPath;
    return status;
}

std::optional<Status> Step(Walking& walking, WalkedName& at, const Component& entry) {
    const HostCalls& host = walking.host;
    if (entry.last && NamesDirectory(entry.name)) {
        at.entry = entry.name;
        Status status = host.openEntry(at.directory, entry.name.empty() ? "." : entry.name,
                                       Looking::FollowingLinks, at.node);
        if (status.ok()) status = host.identifyEntry(at.directory, entry.name, at.node, at.file);
        if (!status.ok()) return status;
        return std::nullopt;
    }
    if (entry.name == "." || entry.name == "..") {
        HostFile next = kNoFile;
        Status status = host.openEntry(at.directory, entry.name, Looking::OnlyDirectory, next);
        if (!status.ok()) return status;
        // A directory gone up to is on the way as much as one gone down to; what holds it
        // is not looked at from here.
        if (entry.name == "..")
            at.way.push_back(
                {Join(at.directoryName, entry.name), host.identifyOpen(next), "", {}, false});
        Replace(host, at.directory, next);
        at.directoryName = Join(at.directoryName, entry.name);
        return std::nullopt;
    }
    HostFile found = kNoFile;
    Status status = host.openEntry(at.directory, entry.name, Looking::NotFollowing, found);
    if (!status.ok()) return Missing(walking, at, entry, status);
    FileIdentity identity;
    status = Identify(host, at, entry.name, found, identity);
    if (!status.ok()) return status;
    if (identity.kind == FileKind::Link) {
        std::optional<Status> failure = host.holdsKernelLinks(at.directory)
                                            ? FollowByKernel(host, at, entry)
                                            : FollowLink(walking, at, entry, found, identity);
        host.close(found);
        return failure;
    }
    return Reach(host, at, entry, found, identity);
}

}  // namespace

Walk WalkName(const HostCalls& host, const std::string& name) {
    Walking walking{host, 0, {}, {}};
    WalkedName& at = walking.walk.name;
    if (name.empty()) {
        walking.walk.status = {Outcome::Missing, 0};
        return walking.walk;
    }
    bool absolute = name[0] == '/';
    Status opened = host.openWalkStart(absolute, at.directory);
    at.directoryName.assign(1, absolute ? '/' : '.');
    if (!opened.ok()) {
        walking.walk.status = opened;
        return walking.walk;
    }
    Push(walking, absolute ? name.substr(1) : name, false);
    while (!walking.left.empty()) {
        Component entry = walking.left.front();
        walking.left.pop_front();
        if (std::optional<Status> failure = Step(walking, at, entry)) {
            CloseWalked(host, at);
            walking.walk.status = *failure;
            return walking.walk;
        }
    }
    // The directory that holds the file ends the way, when the way reached it last.
    if (!at.way.empty() && IsSameFile(at.way.back().entry, host.identifyOpen(at.directory)))
        at.way.back().last = true;
    return walking.walk;
}

void CloseWalked(const HostCalls& host, WalkedName& walked) {
    Replace(host, walked.directory, kNoFile);
    Replace(host, walked.node, kNoFile);
}

Located LocateByWalk(const std::string& name) {
    const HostCalls& host = NativeHostCalls();
    Walk walk = WalkName(host, name);
    Located located{walk.status, walk.where, {}};
    WalkedName& found = walk.name;
    Place& place = located.place;
    place.way = std::move(found.way);
    if (!walk.status.ok()) return located;
    place.path = name;
    place.directory = found.directory;
    place.node = found.node;
    place.directoryName = found.directoryName;
    place.entry = found.entry;
    place.directoryIdentity = host.identifyOpen(found.directory);
    if (host.addMarks != nullptr) host.addMarks(found.directory, place.directoryIdentity);
    if (found.node != kNoFile) place.file = found.file;
    return located;
}
