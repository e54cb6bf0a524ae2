#include "host/posix/identity.h"

#include "host/posix/system.h"

namespace {

FileKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Directory;
    if (S_ISLNK(mode)) return FileKind::Link;
    if (S_ISBLK(mode)) return FileKind::BlockDevice;
    if (S_ISSOCK(mode)) return FileKind::Unsupported;
    return FileKind::Stream;
}

std::uint64_t Nanoseconds(const timespec& time) {
    return static_cast<std::uint64_t>(time.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(time.tv_nsec);
}

// Whom the mode and the access list let write the file, or put entries in a directory and,
// unless its sticky bit keeps each entry to its own owner, remove or rename them. With an
// access list, the mode's group bits are the list's mask, and the list says who the group's
// right is for. A list that cannot be read lets anyone, as far as the rules can tell.
std::vector<Grant> WritersOf(const struct stat& info, const ListedWriters& listed) {
    bool removes = S_ISDIR(info.st_mode) && !(info.st_mode & S_ISVTX);
    std::vector<Grant> writers;
    if (listed.unreadable || (info.st_mode & S_IWOTH))
        writers.push_back({Grant::To::Everyone, 0, removes});
    if (listed.listed ? listed.ownersGroup : (info.st_mode & S_IWGRP) != 0)
        writers.push_back({Grant::To::Group, info.st_gid, removes});
    for (std::uint32_t user : listed.users) writers.push_back({Grant::To::User, user, removes});
    for (std::uint32_t group : listed.groups) writers.push_back({Grant::To::Group, group, removes});
    return writers;
}

}  // namespace

FileIdentity IdentityOf(const struct stat& info, int directory, const std::string& entry) {
    FileIdentity identity;
    identity.kind = KindOf(info.st_mode);
    identity.known = true;
    identity.device = info.st_dev;
    identity.number = info.st_ino;
    identity.links = static_cast<std::uint32_t>(info.st_nlink);
    identity.size = static_cast<std::uint64_t>(info.st_size);
    identity.modified = Nanoseconds(info.st_mtim);
    identity.changed = Nanoseconds(info.st_ctim);
    identity.ownerKnown = true;
    identity.owner = info.st_uid;
    identity.group = info.st_gid;
    if (S_ISLNK(info.st_mode)) return identity;
    ListedWriters listed = WritersListedAt(directory, entry, info);
    identity.writersUnknown = listed.unreadable;
    identity.writers = WritersOf(info, listed);
    return identity;
}

FileIdentity IdentityOfOpen(int descriptor) {
    struct stat info;
    return fstat(descriptor, &info) == 0 ? IdentityOf(info, descriptor, "") : FileIdentity{};
}
