// The bulletin's calls on this host: descriptors relative to the bulletin's directory,
// so that the file written is the one found.
#include "host/bulletin_host.h"

#include <fcntl.h>
#include <signal.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "host/clock.h"
#include "host/posix/host_errors.h"
#include "host/posix/name_walk.h"
#include "host/posix/pending_bulletin.h"

namespace {

// The access list that says who besides the owner may read or write a file.
const char kAccessList[] = "system.posix_acl_access";

// The signal mask from before the hold.
sigset_t heldFrom;

int Fd(HostFile file) { return static_cast<int>(file); }

HostError Outcome(int result) { return result < 0 ? static_cast<HostError>(errno) : 0; }

HostError Opened(int descriptor, HostFile& file) {
    file = descriptor < 0 ? kNoFile : descriptor;
    return Outcome(descriptor);
}

FileIdentity IdentityOf(const struct stat& info) {
    FileIdentity identity;
    if (S_ISREG(info.st_mode))
        identity.kind = FileKind::Regular;
    else if (S_ISDIR(info.st_mode))
        identity.kind = FileKind::Directory;
    else if (S_ISBLK(info.st_mode))
        identity.kind = FileKind::BlockDevice;
    else if (S_ISSOCK(info.st_mode) || S_ISLNK(info.st_mode))
        identity.kind = FileKind::Unsupported;
    else
        identity.kind = FileKind::Stream;
    identity.known = true;
    identity.device = info.st_dev;
    identity.number = info.st_ino;
    identity.links = static_cast<std::uint32_t>(info.st_nlink);
    identity.size = static_cast<std::uint64_t>(info.st_size);
    identity.ownerKnown = true;
    identity.owner = info.st_uid;
    return identity;
}

Result<BulletinPlace> Locate(const std::string& name) {
    Result<WalkedName> walked = WalkName(name, "create", Direction::Writing);
    if (!walked.ok()) return walked.failure();
    const WalkedName& found = walked.value();
    BulletinPlace place;
    place.path = name;
    place.directory = found.directory;
    place.node = found.node;
    place.directoryName = found.directoryName;
    place.entry = found.entry;
    struct stat directory;
    if (fstat(found.directory, &directory) == 0) place.directoryIdentity = IdentityOf(directory);
    if (found.node >= 0) place.file = IdentityOf(found.file);
    return place;
}

void ReleasePlace(BulletinPlace& place) {
    if (place.node != kNoFile) close(Fd(place.node));
    if (place.directory != kNoFile) close(Fd(place.directory));
    place.node = place.directory = kNoFile;
}

// The file found, open for `flags`; no other that took its name since.
HostError OpenFound(const BulletinPlace& place, int flags, HostFile& file) {
    return Opened(OpenHeld({Fd(place.node), Fd(place.directory), place.entry,
                            static_cast<dev_t>(place.file.device),
                            static_cast<ino_t>(place.file.number)},
                           flags),
                  file);
}

FileIdentity Identify(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0 ? IdentityOf(info) : FileIdentity{};
}

FileIdentity IdentifyOpen(HostFile file) {
    struct stat info;
    return fstat(Fd(file), &info) == 0 ? IdentityOf(info) : FileIdentity{};
}

// An append-only directory takes a new file but never lets it be renamed or removed: one
// would be left behind every night.
bool IsAppendOnly(const BulletinPlace& place) {
    int directory = openat(Fd(place.directory), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return false;
    int flags = 0;
    bool appendOnly = ioctl(directory, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL);
    close(directory);
    return appendOnly;
}

HostError CreateBeside(const BulletinPlace& place, const std::string& newName,
                       NewFileAccess access, HostFile& file) {
    if (IsAppendOnly(place)) return EPERM;
    // A plain create's mode is 0666 less the umask, or what the directory's default access
    // list gives.
    mode_t mode = access == NewFileAccess::Plain ? 0666 : 0600;
    return Opened(openat(Fd(place.directory), newName.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode),
                  file);
}

HostError OpenExisting(const BulletinPlace& place, HostFile& file) {
    return OpenFound(place, O_RDWR | O_NONBLOCK, file);
}

// A pipe nobody reads would hold the run for ever: it is refused at once instead, and
// one that is read is then written as usual.
HostError OpenStream(const BulletinPlace& place, HostFile& file) {
    if (HostError error = OpenFound(place, O_WRONLY | O_NONBLOCK, file)) return error;
    int flags = fcntl(Fd(file), F_GETFL);
    return Outcome(flags < 0 ? flags : fcntl(Fd(file), F_SETFL, flags & ~O_NONBLOCK));
}

// Only root may give a file away; anyone else keeps the old file by writing it in place.
int CarryOwner(int made, const struct stat& old) {
    struct stat info;
    if (fstat(made, &info) != 0) return -1;
    if (info.st_uid == old.st_uid && info.st_gid == old.st_gid) return 0;
    return fchown(made, old.st_uid, old.st_gid);
}

// The old file's access list, or none when it had none: the directory's default list may
// have given the new file one.
int CarryAccessList(int from, int to) {
    ssize_t size = fgetxattr(from, kAccessList, nullptr, 0);
    if (size < 0 && (errno == ENODATA || errno == ENOTSUP)) {
        if (fremovexattr(to, kAccessList) == 0 || errno == ENODATA || errno == ENOTSUP) return 0;
        return -1;
    }
    if (size < 0) return -1;
    std::vector<char> list(static_cast<std::size_t>(size));
    size = fgetxattr(from, kAccessList, list.data(), list.size());
    return size < 0 ? -1 : fsetxattr(to, kAccessList, list.data(), size, 0);
}

// Owner and group first, since a change of owner clears the set-id bits, and the mode
// last, since an access list sets the mode's bits too.
HostError CarryAccess(HostFile old, HostFile made) {
    struct stat info;
    if (fstat(Fd(old), &info) != 0) return Outcome(-1);
    if (CarryOwner(Fd(made), info) != 0 || CarryAccessList(Fd(old), Fd(made)) != 0)
        return Outcome(-1);
    return Outcome(fchmod(Fd(made), info.st_mode & 07777));
}

HostError Reserve(HostFile file, std::uint64_t length) {
    // Past the file-size limit the write would stop half-way.
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        length > limit.rlim_cur)
        return EFBIG;
    return Outcome(fallocate(Fd(file), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)));
}

HostError Write(HostFile file, const char* bytes, std::size_t count, std::size_t& wrote) {
    ssize_t result = write(Fd(file), bytes, count);
    wrote = result < 0 ? 0 : static_cast<std::size_t>(result);
    return Outcome(result < 0 ? -1 : 0);
}

HostError ReadAt(HostFile file, std::uint64_t offset, char* bytes, std::size_t count,
                 std::size_t& got) {
    ssize_t result = pread(Fd(file), bytes, count, static_cast<off_t>(offset));
    got = result < 0 ? 0 : static_cast<std::size_t>(result);
    return Outcome(result < 0 ? -1 : 0);
}

HostError WriteAt(HostFile file, std::uint64_t offset, const char* bytes, std::size_t count,
                  std::size_t& wrote) {
    ssize_t result = pwrite(Fd(file), bytes, count, static_cast<off_t>(offset));
    wrote = result < 0 ? 0 : static_cast<std::size_t>(result);
    return Outcome(result < 0 ? -1 : 0);
}

HostError SetSize(HostFile file, std::uint64_t length) {
    return Outcome(ftruncate(Fd(file), static_cast<off_t>(length)));
}

HostError Sync(HostFile file) { return Outcome(fsync(Fd(file))); }

HostError Close(HostFile file) { return Outcome(close(Fd(file))); }

HostError PutInPlace(const BulletinPlace& place, const std::string& newName) {
    int directory = Fd(place.directory);
    return Outcome(renameat(directory, newName.c_str(), directory, place.entry.c_str()));
}

HostError SyncDirectory(const BulletinPlace& place) {
    int directory = openat(Fd(place.directory), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory the run may change but not read cannot be synced by it.
    if (directory < 0) return errno == EACCES ? 0 : Outcome(-1);
    HostError error = Outcome(fsync(directory));
    close(directory);
    return error;
}

void HoldInterrupts() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &heldFrom);
}

void ReleaseInterrupts() { sigprocmask(SIG_SETMASK, &heldFrom, nullptr); }

constexpr BulletinCalls kCalls = {
    .locate = Locate,
    .identify = Identify,
    .identifyOpen = IdentifyOpen,
    .createBeside = CreateBeside,
    .openExisting = OpenExisting,
    .openStream = OpenStream,
    .carryAccess = CarryAccess,
    .reserve = Reserve,
    .write = Write,
    .readAt = ReadAt,
    .writeAt = WriteAt,
    .setSize = SetSize,
    .sync = Sync,
    .close = Close,
    .putInPlace = PutInPlace,
    .syncDirectory = SyncDirectory,
    .releasePlace = ReleasePlace,
    .holdInterrupts = HoldInterrupts,
    .releaseInterrupts = ReleaseInterrupts,
    .registerPending = RegisterPending,
    .forgetPending = ForgetPending,
    .removePending = RemovePending,
    .pause = Pause,
};

bool IsOneOf(HostError error, std::initializer_list<int> errors) {
    for (int one : errors)
        if (error == static_cast<HostError>(one)) return true;
    return false;
}

}  // namespace

const BulletinCalls& HostBulletinCalls() { return kCalls; }

bool Means(HostError error, Hindrance hindrance) {
    switch (hindrance) {
        case Hindrance::NameTaken:
            return IsOneOf(error, {EEXIST});
        case Hindrance::NewFileRefused:
            return IsOneOf(error, {EACCES, EPERM, EROFS});
        case Hindrance::InUse:
        case Hindrance::ReplaceWaits:
            return false;  // nothing here holds a file against others
        case Hindrance::ReplaceRefused:
            // A bulletin mounted on its own, another user's in a sticky directory, or one
            // on another file system.
            return IsOneOf(error, {EBUSY, EPERM, EXDEV});
        case Hindrance::Unsupported:
            return IsOneOf(error, {EINVAL, EOPNOTSUPP, ENOTSUP, ENOSYS});
        case Hindrance::Interrupted:
            return IsOneOf(error, {EINTR});
    }
    return false;
}

bool RunsWithAllRights() { return geteuid() == 0; }

HostError ErrorFor(Finding finding) {
    return finding == Finding::IsDirectory ? EISDIR : ENOSPC;
}

Failure BulletinFailure(const std::string& operation, const std::string& name, HostError error) {
    return FileFailure(operation, name, static_cast<int>(error), Direction::Writing);
}

std::uint64_t UnpredictableBits() {
    std::uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == sizeof bits) return bits;
    // Early at boot there may be no entropy yet; the clock and the process still differ
    // from run to run, and a name that is taken is simply tried again.
    static std::uint64_t tries = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + now.tv_nsec) ^
           (static_cast<std::uint64_t>(getpid()) << 40) ^ (++tries * 0x9e3779b97f4a7c15u);
}

NameParts SplitName(const std::string& name) {
    std::string::size_type slash = name.rfind('/');
    if (slash == std::string::npos) return {".", name};
    return {slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1)};
}
