#include "host/posix/identity.h"

#include "host/posix/system.h"
#include "host/posix/user_database.h"

#include <unistd.h>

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

// Others, that is, besides the owner, root, and whoever the run is now (the board's owner,
// once a run as root has become that user).
bool IsAnother(uid_t user, const struct stat& info) {
    return user != info.st_uid && user != 0 && user != geteuid();
}

bool HoldsOthers(gid_t group, const struct stat& info) {
    return GroupHoldsOthers(group, info.st_uid, geteuid());
}

// With an access list, the mode's group bits are the list's mask, and the list says who
// the group's right is for.
bool OthersMayWrite(const struct stat& info, const ListedWriters& listed) {
    if (listed.unreadable || (info.st_mode & S_IWOTH)) return true;
    if (!listed.listed) return (info.st_mode & S_IWGRP) && HoldsOthers(info.st_gid, info);
    if (listed.ownersGroup && HoldsOthers(info.st_gid, info)) return true;
    for (std::uint32_t user : listed.users)
        if (IsAnother(user, info)) return true;
    for (std::uint32_t group : listed.groups)
        if (HoldsOthers(group, info)) return true;
    return false;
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
    // Who besides the owner may write a file or put entries in a directory, and remove or
    // rename those it holds, which the sticky bit keeps to each entry's own owner.
    ListedWriters listed = WritersListedAt(directory, entry, info);
    identity.writersUnknown = listed.unreadable;
    identity.othersMayAdd = OthersMayWrite(info, listed);
    identity.othersMayRemove =
        S_ISDIR(info.st_mode) && identity.othersMayAdd && !(info.st_mode & S_ISVTX);
    return identity;
}

FileIdentity IdentityOfOpen(int descriptor) {
    struct stat info;
    return fstat(descriptor, &info) == 0 ? IdentityOf(info, descriptor, "") : FileIdentity{};
}
