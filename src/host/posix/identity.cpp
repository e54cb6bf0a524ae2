#include "host/posix/identity.h"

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

}  // namespace

FileIdentity IdentityOf(const struct stat& info) {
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
    // Who besides the owner (and root) may put entries in a directory, and remove or rename
    // those it holds, which the sticky bit keeps to each entry's own owner.
    if (!S_ISDIR(info.st_mode)) return identity;
    // Others, that is, besides the owner and whoever the run is now.
    bool group = (info.st_mode & S_IWGRP) && GroupHoldsOthers(info.st_gid, info.st_uid, geteuid());
    bool others = (info.st_mode & S_IWOTH) != 0;
    identity.othersMayAdd = group || others;
    identity.othersMayRemove = identity.othersMayAdd && !(info.st_mode & S_ISVTX);
    return identity;
}
