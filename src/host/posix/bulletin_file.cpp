#include "host/bulletin_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/posix/bulletin_calls.h"
#include "host/posix/bulletin_place.h"
#include "host/posix/dos_paths.h"
#include "host/posix/host_errors.h"
#include "host/posix/pending_bulletin.h"

namespace {

// How the page reaches its name.
enum class BulletinWay {
    Replace,  // a new file beside the name, renamed over it once complete
    InPlace,  // written into the old bulletin, which a new file could not stand in for
    Direct,   // a terminal, pipe or device: nothing can be renamed over it
};

// The new file's name: ".vantle-" and six letters or digits, short whatever the
// bulletin's own name is.
constexpr std::size_t kNewNameLength = 14;
using NewName = char[kNewNameLength + 1];

struct BulletinFile {
    std::string name;     // as given, for reports
    BulletinPlace place;  // the file the name leads to, symbolic links followed
    int handle = -1;      // where the page is written
    int oldHandle = -1;   // the old bulletin, open for writing, while a new file is made
    BulletinWay way = BulletinWay::Replace;
    NewName newName = {};
};

// The run's one bulletin.
BulletinFile bulletin;

// The new file while it is half made, for the signal handlers and AbandonBulletin: its
// name, then its directory, which is set last and taken first.
NewName pendingName;
std::atomic<int> pendingDirectory{-1};

// The access list that says who besides the owner may read or write a file.
const char kAccessList[] = "system.posix_acl_access";

Failure Fail(const char* operation, const BulletinFile& file, int error) {
    return FileFailure(operation, file.name, error, Direction::Writing);
}

// Holds every signal while the new file and its registration change together, so that
// none can come between the two and leave the file behind.
sigset_t HoldSignals() {
    sigset_t all, saved;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &saved);
    return saved;
}

void ReleaseSignals(const sigset_t& saved) { sigprocmask(SIG_SETMASK, &saved, nullptr); }

std::uint64_t RandomBits() {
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

void MakeNewName(NewName& name) {
    static const char kSymbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t bits = RandomBits();
    std::memcpy(name, ".vantle-", 8);
    for (std::size_t i = 8; i < kNewNameLength; ++i, bits /= sizeof kSymbols - 1)
        name[i] = kSymbols[bits % (sizeof kSymbols - 1)];
    name[kNewNameLength] = '\0';
}

// Creates the new file in the bulletin's directory and registers it, with signals held.
// Returns the host error when the directory refuses it.
int CreateNewFile(BulletinFile& file, mode_t mode) {
    for (int tries = 0; tries < 100; ++tries) {
        MakeNewName(file.newName);
        sigset_t saved = HoldSignals();
        file.handle = CreateBulletinFile(file.place.directory, file.newName, mode);
        int error = file.handle < 0 ? errno : 0;
        if (file.handle >= 0) {
            std::memcpy(pendingName, file.newName, sizeof pendingName);
            pendingDirectory.store(file.place.directory);
        }
        ReleaseSignals(saved);
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

// Puts the finished new file in the old one's place and forgets it, with signals held.
int RenameNewFile(BulletinFile& file) {
    sigset_t saved = HoldSignals();
    int renamed = RenameBulletin(file.place.directory, file.newName, file.place.entry.c_str());
    int error = renamed == 0 ? 0 : errno;
    if (renamed == 0) pendingDirectory.store(-1);
    ReleaseSignals(saved);
    return error;
}

void DropNewFile(BulletinFile& file) {
    close(file.handle);
    file.handle = -1;
    RemovePendingBulletin();
}

// From here the page goes into the old bulletin itself.
void WriteInPlace(BulletinFile& file) {
    file.way = BulletinWay::InPlace;
    file.handle = file.oldHandle;
    file.oldHandle = -1;
}

// Only root may give a file away; anyone else keeps the old file by writing it in place.
bool CarryOwner(int handle, const struct stat& old) {
    struct stat made;
    if (fstat(handle, &made) != 0) return false;
    if (made.st_uid == old.st_uid && made.st_gid == old.st_gid) return true;
    return fchown(handle, old.st_uid, old.st_gid) == 0;
}

// The old file's access list, or none when it had none: the directory's default list may
// have given the new file one.
bool CarryAccessList(int from, int to) {
    ssize_t size = fgetxattr(from, kAccessList, nullptr, 0);
    if (size < 0 && (errno == ENODATA || errno == ENOTSUP))
        return fremovexattr(to, kAccessList) == 0 || errno == ENODATA || errno == ENOTSUP;
    if (size < 0) return false;
    std::vector<char> list(static_cast<std::size_t>(size));
    size = fgetxattr(from, kAccessList, list.data(), list.size());
    return size >= 0 && fsetxattr(to, kAccessList, list.data(), size, 0) == 0;
}

// The new file may take the old one's place only with all that says who may read and
// write it: owner and group first, since a change of owner clears the set-id bits, and
// the mode last, since an access list sets the mode's bits too.
bool CarryAccess(const BulletinFile& file) {
    const struct stat& old = file.place.file;
    return CarryOwner(file.handle, old) && CarryAccessList(file.oldHandle, file.handle) &&
           fchmod(file.handle, old.st_mode & 07777) == 0;
}

bool IsSameFile(const struct stat& file, const std::string& other) {
    struct stat info;
    return stat(other.c_str(), &info) == 0 && info.st_dev == file.st_dev &&
           info.st_ino == file.st_ino;
}

// The board finds its files whatever their case, so a file in a board file's directory
// under its name in another case would be found in its place.
bool TakesBoardFilesPlace(const BulletinPlace& place, const std::string& boardFile) {
    NameParts board = SplitName(boardFile);
    struct stat boardDirectory, directory;
    return SameIgnoringCase(board.entry, place.entry) &&
           stat(board.directory.c_str(), &boardDirectory) == 0 &&
           fstat(place.directory, &directory) == 0 && boardDirectory.st_dev == directory.st_dev &&
           boardDirectory.st_ino == directory.st_ino;
}

Failure BoardFileRefused(const BulletinFile& file, const std::string& boardFile) {
    return {ErrorNumber::AccessDenied, "create " + file.name + ": is the board's own " + boardFile};
}

std::optional<Failure> RefuseBoardFile(const BulletinFile& file, const struct stat& found,
                                       const std::vector<std::string>& boardFiles) {
    for (const std::string& boardFile : boardFiles)
        if (IsSameFile(found, boardFile)) return BoardFileRefused(file, boardFile);
    return std::nullopt;
}

std::optional<Failure> RefuseBoardFilesPlace(const BulletinFile& file,
                                             const std::vector<std::string>& boardFiles) {
    for (const std::string& boardFile : boardFiles)
        if (TakesBoardFilesPlace(file.place, boardFile)) return BoardFileRefused(file, boardFile);
    return std::nullopt;
}

// Anything but a regular file: a directory or a socket cannot take the page, and anything
// else (a terminal, pipe or device) is written directly.
std::optional<Failure> OpenOtherFile(BulletinFile& file, const struct stat& found) {
    if (S_ISDIR(found.st_mode)) return Fail("create", file, EISDIR);
    if (S_ISSOCK(found.st_mode))
        return Failure{ErrorNumber::AccessDenied,
                       "create " + file.name + ": not a regular file or device"};
    file.way = BulletinWay::Direct;
    // A pipe nobody reads would hold the run for ever: it is refused at once instead, and
    // one that is read is then written as usual.
    file.handle = open(file.name.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (file.handle < 0) return Fail("create", file, errno);
    int flags = fcntl(file.handle, F_GETFL);
    if (flags < 0 || fcntl(file.handle, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Fail("create", file, errno);
    return std::nullopt;
}

// An existing regular bulletin: a new file is made beside it when it can stand in for it
// completely, otherwise the page will be written into the old file.
std::optional<Failure> PrepareReplacement(BulletinFile& file) {
    // An old bulletin that may not be written stays untouched and stops the run.
    file.oldHandle = openat(file.place.directory, file.place.entry.c_str(),
                            O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (file.oldHandle < 0) return Fail("create", file, errno);
    // Its other names would keep showing yesterday's page.
    if (file.place.file.st_nlink > 1) {
        WriteInPlace(file);
        return std::nullopt;
    }
    int error = CreateNewFile(file, 0600);
    bool refused = error == EACCES || error == EPERM || error == EROFS;
    if (error != 0 && !refused) return Fail("create", file, error);
    if (error == 0 && CarryAccess(file)) return std::nullopt;
    if (error == 0) DropNewFile(file);
    WriteInPlace(file);
    return std::nullopt;
}

// Makes ready to write the page, or fails without touching anything.
std::optional<Failure> Create(BulletinFile& file, const std::vector<std::string>& boardFiles) {
    struct stat found;
    bool exists = stat(file.name.c_str(), &found) == 0;
    if (!exists && errno != ENOENT) return Fail("create", file, errno);
    if (exists)
        if (std::optional<Failure> refusal = RefuseBoardFile(file, found, boardFiles))
            return refusal;
    if (exists && !S_ISREG(found.st_mode)) return OpenOtherFile(file, found);
    Result<BulletinPlace> place = FindBulletinPlace(file.name);
    if (!place.ok()) return place.failure();
    file.place = place.value();
    if (std::optional<Failure> refusal = RefuseBoardFilesPlace(file, boardFiles)) return refusal;
    if (file.place.exists) return PrepareReplacement(file);
    // A plain create's mode: 0666 less the umask, or what the directory's default access
    // list gives.
    if (int error = CreateNewFile(file, 0666)) return Fail("create", file, error);
    return std::nullopt;
}

std::optional<Failure> WriteAll(BulletinFile& file, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t wrote = WriteBulletinBytes(file.handle, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return Fail("write", file, errno);
        if (wrote == 0) return Fail("write", file, ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return std::nullopt;
}

std::optional<Failure> SyncAndClose(BulletinFile& file) {
    if (file.way != BulletinWay::Direct && SyncBulletin(file.handle) != 0)
        return Fail("sync", file, errno);
    // The file system may only now report a write it had deferred.
    int handle = file.handle;
    file.handle = -1;
    if (CloseBulletin(handle) != 0) return Fail("close", file, errno);
    return std::nullopt;
}

// Overwriting the old page is only begun once the whole new one is sure to fit, so that a
// full disk or a size limit leaves yesterday's page as it was.
std::optional<Failure> ReserveRoom(BulletinFile& file, std::size_t length) {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        length > limit.rlim_cur)
        return Fail("write", file, EFBIG);
    if (length == 0) return std::nullopt;
    int reserved;
    do reserved = ReserveBulletinSpace(file.handle, static_cast<off_t>(length));
    while (reserved != 0 && errno == EINTR);
    // A file system that cannot reserve room is written as it comes, as a plain write would.
    bool noRoom = errno == ENOSPC || errno == EDQUOT || errno == EFBIG || errno == EIO;
    if (reserved != 0 && noRoom) return Fail("write", file, errno);
    return std::nullopt;
}

std::optional<Failure> CommitInPlace(BulletinFile& file, std::string_view page) {
    if (std::optional<Failure> failure = ReserveRoom(file, page.size())) return failure;
    if (std::optional<Failure> failure = WriteAll(file, page)) return failure;
    if (ftruncate(file.handle, static_cast<off_t>(page.size())) != 0)
        return Fail("write", file, errno);
    return SyncAndClose(file);
}

std::optional<Failure> CommitReplacement(BulletinFile& file, std::string_view page) {
    if (std::optional<Failure> failure = WriteAll(file, page)) return failure;
    if (std::optional<Failure> failure = SyncAndClose(file)) return failure;
    int error = RenameNewFile(file);
    if (error == 0) {
        if (file.oldHandle >= 0) close(file.oldHandle);
        return std::nullopt;
    }
    // A bulletin mounted on its own, another user's in a sticky directory or one across
    // file systems cannot be renamed over, but it can still be written.
    bool refused = error == EBUSY || error == EPERM || error == EXDEV;
    if (!refused || file.oldHandle < 0) return Fail("replace", file, error);
    RemovePendingBulletin();
    WriteInPlace(file);
    return CommitInPlace(file, page);
}

std::optional<Failure> Commit(BulletinFile& file, std::string_view page) {
    switch (file.way) {
        case BulletinWay::Replace:
            return CommitReplacement(file, page);
        case BulletinWay::InPlace:
            return CommitInPlace(file, page);
        case BulletinWay::Direct:
            if (std::optional<Failure> failure = WriteAll(file, page)) return failure;
            return SyncAndClose(file);
    }
    return std::nullopt;
}

}  // namespace

void RemovePendingBulletin() {
    int directory = pendingDirectory.exchange(-1);
    int saved = errno;
    if (directory >= 0) unlinkat(directory, pendingName, 0);  // async-signal-safe
    errno = saved;
}

std::optional<Failure> CreateBulletin(const std::string& name,
                                      const std::vector<std::string>& boardFiles) {
    bulletin = BulletinFile{};
    bulletin.name = name;
    return Create(bulletin, boardFiles);
}

std::optional<Failure> CommitBulletin(std::string_view page) { return Commit(bulletin, page); }

void AbandonBulletin() { RemovePendingBulletin(); }
