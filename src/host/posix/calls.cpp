// The host's calls on a POSIX system: descriptors relative to the directories a walk
// found, so that the file used is the one found.
#include "host/host_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "host/clock.h"
#include "host/name_walk.h"
#include "host/program.h"
#include "host/posix/errors.h"
#include "host/posix/identity.h"
#include "host/posix/system.h"
#include "host/posix/user_database.h"

namespace {

// The signals held from before the hold.
SignalSet heldFrom;

int Fd(HostFile file) { return static_cast<int>(file); }

Status Opened(int descriptor, HostFile& file) {
    file = descriptor < 0 ? kNoFile : descriptor;
    return ResultStatus(descriptor);
}

// The walk's calls: descriptors opened only to look at, relative to the one before.
Status OpenWalkStart(bool fromRoot, HostFile& directory) {
    return Opened(openat(AT_FDCWD, fromRoot ? "/" : ".", LookOnlyFlags() | O_CLOEXEC | O_DIRECTORY),
                  directory);
}

Status OpenEntry(HostFile directory, const std::string& entry, Looking how, HostFile& found) {
    int flags = how == Looking::NotFollowing    ? O_NOFOLLOW
                : how == Looking::OnlyDirectory ? O_DIRECTORY
                                                : 0;
    return Opened(openat(Fd(directory), entry.c_str(), LookOnlyFlags() | O_CLOEXEC | flags),
                  found);
}

Status IdentifyEntry(HostFile directory, const std::string& entry, HostFile found,
                     FileIdentity& identity) {
    struct stat info;
    if (fstat(Fd(found), &info) != 0) return ResultStatus(-1);
    identity = IdentityOf(info, Fd(directory), entry);
    return {};
}

// An empty link leads nowhere, as the kernel's own walk finds it.
Status ReadLink(HostFile link, std::string& target) {
    char bytes[PATH_MAX];
    ssize_t length = readlinkat(Fd(link), "", bytes, sizeof bytes);
    if (length < 0) return ResultStatus(-1);
    if (static_cast<std::size_t>(length) == sizeof bytes) return StatusOf(ENAMETOOLONG);
    if (length == 0) return StatusOf(ENOENT);
    target.assign(bytes, static_cast<std::size_t>(length));
    return {};
}

bool HoldsKernelLinksIn(HostFile directory) { return HoldsKernelLinks(Fd(directory)); }

// The file found, open for `flags` (O_CLOEXEC and O_NOCTTY added). Without a way to reopen
// it, its name is opened again, and the rules see that it is still the file found.
int OpenHeld(const Place& place, int flags) {
    if (place.node == kNoFile) {
        errno = ENOENT;
        return -1;
    }
    int file = ReopenNode(Fd(place.node), flags);
    if (file >= 0 || errno != ENOENT) return file;
    return openat(Fd(place.directory), place.entry.c_str(),
                  flags | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
}

Status OpenFound(const Place& place, int flags, HostFile& file) {
    return Opened(OpenHeld(place, flags), file);
}

FileIdentity Identify(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0 ? IdentityOf(info, AT_FDCWD, name) : FileIdentity{};
}

FileIdentity IdentifyOpen(HostFile file) { return IdentityOfOpen(Fd(file)); }

void AddMarks(HostFile directory, FileIdentity& identity) {
    ReadDirectoryFlags(Fd(directory), identity);
}

Status ListDirectory(const std::string& name, std::vector<std::string>& entries) {
    DIR* directory = opendir(name.c_str());
    if (directory == nullptr) return ResultStatus(-1);
    while (const dirent* entry = readdir(directory)) {
        std::string found = entry->d_name;
        if (found != "." && found != "..") entries.push_back(found);
    }
    closedir(directory);
    return {};
}

// The name as it stands from the root: the current directory's, unless it starts there.
std::string FullName(const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    std::string here = CurrentDirectory();
    if (name.empty() || name == ".") return here;
    return here == "/" ? "/" + name : here + "/" + name;
}

// Read-only and never waiting: nothing here ever writes the board's files, and a board
// file is a regular file by the time it is opened.
Status OpenForReading(const Place& place, HostFile& file) {
    Status status;
    do status = OpenFound(place, O_RDONLY | O_NONBLOCK, file);
    while (status.is(Outcome::Interrupted));
    return status;
}

Status OpenExisting(const Place& place, HostFile& file) {
    return OpenFound(place, O_RDWR | O_NONBLOCK, file);
}

// Never waiting: a pipe nobody reads is refused at once, and one whose reader stops taking
// the page holds up a write only as long as the rules wait for room.
Status OpenStream(const Place& place, HostFile& file) {
    return OpenFound(place, O_WRONLY | O_NONBLOCK, file);
}

// Locked as it is made, so that another run never takes it for one left behind. A plain
// create's mode is 0666 less the umask, or what the directory's default access list gives.
Status CreateBeside(const Place& place, const std::string& newName, NewFileAccess access,
                    HostFile& file) {
    mode_t mode = access == NewFileAccess::Plain ? 0666 : 0600;
    int directory = Fd(place.directory);
    int made = openat(directory, newName.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (made < 0) return Opened(made, file);
    // Until it is locked, another run may take the file for one left behind and remove it:
    // then the name no longer leads here, and another name is tried. A file system without
    // locks leaves the file unheld, as it leaves every run's.
    struct stat mine, named;
    bool heldByAnother = flock(made, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (heldByAnother || fstat(made, &mine) != 0 ||
        fstatat(directory, newName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        mine.st_dev != named.st_dev || mine.st_ino != named.st_ino) {
        close(made);
        return {Outcome::NameTaken, EEXIST};
    }
    return Opened(made, file);
}

// Only root may give a file away; anyone else keeps the old file by writing it in place.
int CarryOwner(int made, const struct stat& old) {
    struct stat info;
    if (fstat(made, &info) != 0) return -1;
    if (info.st_uid == old.st_uid && info.st_gid == old.st_gid) return 0;
    return fchown(made, old.st_uid, old.st_gid);
}

// Owner and group first, since a change of owner clears the set-id bits, and the mode
// last, since an access list sets the mode's bits too.
Status CarryAccess(HostFile old, HostFile made) {
    struct stat info;
    if (fstat(Fd(old), &info) != 0) return ResultStatus(-1);
    if (CarryOwner(Fd(made), info) != 0 || CarryAccessList(Fd(old), Fd(made)) != 0)
        return ResultStatus(-1);
    return ResultStatus(fchmod(Fd(made), info.st_mode & 07777));
}

Status Reserve(HostFile file, std::uint64_t length) { return ReserveRoom(Fd(file), length); }

std::optional<std::uint64_t> SizeLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

Status Counted(ssize_t result, std::size_t& count) {
    count = result < 0 ? 0 : static_cast<std::size_t>(result);
    return ResultStatus(result < 0 ? -1 : 0);
}

Status Write(HostFile file, const char* bytes, std::size_t count, std::size_t& wrote) {
    return Counted(write(Fd(file), bytes, count), wrote);
}

Status ReadAt(HostFile file, std::uint64_t offset, char* bytes, std::size_t count,
              std::size_t& got) {
    return Counted(pread(Fd(file), bytes, count, static_cast<off_t>(offset)), got);
}

Status WriteAt(HostFile file, std::uint64_t offset, const char* bytes, std::size_t count,
               std::size_t& wrote) {
    return Counted(pwrite(Fd(file), bytes, count, static_cast<off_t>(offset)), wrote);
}

Status WaitForRoom(HostFile file, unsigned milliseconds) {
    pollfd stream{Fd(file), POLLOUT, 0};
    int ready = poll(&stream, 1, static_cast<int>(milliseconds));
    if (ready == 0) return {Outcome::WouldBlock, 0};
    return ResultStatus(ready < 0 ? -1 : 0);
}

Status SetSize(HostFile file, std::uint64_t length) {
    return ResultStatus(ftruncate(Fd(file), static_cast<off_t>(length)));
}

Status Sync(HostFile file) { return ResultStatus(fsync(Fd(file))); }

Status Close(HostFile file) { return ResultStatus(close(Fd(file))); }

Status PutInPlace(const Place& place, const std::string& newName) {
    int directory = Fd(place.directory);
    return ResultStatus(renameat(directory, newName.c_str(), directory, place.entry.c_str()));
}

Status SyncDirectory(const Place& place) {
    int directory = openat(Fd(place.directory), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return ResultStatus(-1);
    Status status = ResultStatus(fsync(directory));
    close(directory);
    return status;
}

// Through the page itself, which is in place by now and may be opened where its directory
// cannot be read: for reading, or, where its mode lets its owner only write it, for writing.
Status SyncFileSystem(const Place& place) {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int file = openat(Fd(place.directory), place.entry.c_str(), O_RDONLY | kFlags);
    if (file < 0 && errno == EACCES)
        file = openat(Fd(place.directory), place.entry.c_str(), O_WRONLY | kFlags);
    if (file < 0) return ResultStatus(-1);
    Status status = SyncFileSystemOf(file);
    close(file);
    return status;
}

// A run still writing its new file holds a lock on it; one that was ended by force does not.
Status RemoveUnheld(const Place& place, const std::string& entry) {
    int directory = Fd(place.directory);
    int file = openat(directory, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return ResultStatus(-1);
    struct stat info;
    Status status = ResultStatus(fstat(file, &info));
    if (status.ok() && !S_ISREG(info.st_mode)) status = {Outcome::Unsupported, 0};
    if (status.ok() && flock(file, LOCK_EX | LOCK_NB) != 0)
        status = errno == EWOULDBLOCK ? Status{Outcome::InUse, EWOULDBLOCK} : ResultStatus(-1);
    if (status.ok()) status = ResultStatus(unlinkat(directory, entry.c_str(), 0));
    close(file);
    return status;
}

// Every signal the system delivers, not only those the C library would hold.
void HoldInterrupts() { HoldSignals(EverySignal(), heldFrom); }

void ReleaseInterrupts() { SetHeldSignals(heldFrom); }

// A second descriptor of the same open file shares its lock, which lasts until both are
// closed.
HostFile HoldPastClose(HostFile file) {
    int held = fcntl(Fd(file), F_DUPFD_CLOEXEC, 0);
    return held < 0 ? kNoFile : held;
}

// Relative to the directory held open, with no name to build: unlinkat is safe in a signal
// handler.
Status RemovePending(HostFile directory, const char*, const char* entry) {
    return ResultStatus(unlinkat(Fd(directory), entry, 0));
}

// Whether the run, begun as root, has taken a user's identity.
bool tookIdentity = false;

Runner TheRunner() {
    bool root = geteuid() == 0;
    return {geteuid(), root, root, root, tookIdentity, "root"};
}

// Every one of the real, effective and saved ids is the user's, and root cannot come back.
bool IsOnly(const UserEntry& user) {
    uid_t real = 0, effective = 0, saved = 0;
    gid_t realGroup = 0, effectiveGroup = 0, savedGroup = 0;
    if (getresuid(&real, &effective, &saved) != 0 ||
        getresgid(&realGroup, &effectiveGroup, &savedGroup) != 0)
        return false;
    if (real != user.user || effective != user.user || saved != user.user) return false;
    if (realGroup != user.group || effectiveGroup != user.group || savedGroup != user.group)
        return false;
    return setuid(0) != 0;
}

// The groups while still root, then the group, then the user, which gives up the right to
// change the other two.
Status BecomeUser(const UserEntry& user) {
    std::vector<gid_t> groups(user.groups.begin(), user.groups.end());
    if (setgroups(groups.size(), groups.data()) != 0 ||
        setresgid(user.group, user.group, user.group) != 0 ||
        setresuid(user.user, user.user, user.user) != 0)
        return ResultStatus(-1);
    tookIdentity = true;
    if (!IsOnly(user)) return {Outcome::Other, 0};
    return {};
}

std::optional<UserEntry> FindUserEntry(UserId user) { return FindUser(user); }

std::uint64_t UnpredictableBits() {
    std::uint64_t bits = 0;
    if (RandomBits(bits)) return bits;
    // Early at boot there may be no entropy yet; the clock and the process still differ
    // from run to run, and a name that is taken is simply tried again.
    static std::uint64_t tries = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + now.tv_nsec) ^
           (static_cast<std::uint64_t>(getpid()) << 40) ^ (++tries * 0x9e3779b97f4a7c15u);
}

// Of the optional calls, a POSIX host has none of those for finding a file by its full
// name: it walks a name one entry at a time.
constexpr HostCalls kCalls = {
    .facts = {.separators = "/",
              .drives = false,
              .namesIgnoreCase = false,
              .namesInUnicode = false,
              .reservedNames = false,
              .longestEntry = 0,
              .longestNamed = 0,
              .leadsNowhere = {}},
    .locate = LocateByWalk,
    .identify = Identify,
    .identifyOpen = IdentifyOpen,
    .addMarks = AddMarks,
    .listDirectory = ListDirectory,
    .fullName = FullName,
    .openWalkStart = OpenWalkStart,
    .openEntry = OpenEntry,
    .identifyEntry = IdentifyEntry,
    .readLink = ReadLink,
    .holdsKernelLinks = HoldsKernelLinksIn,
    .openForReading = OpenForReading,
    .openExisting = OpenExisting,
    .openStream = OpenStream,
    .createBeside = CreateBeside,
    .carryAccess = CarryAccess,
    .readAt = ReadAt,
    .write = Write,
    .writeAt = WriteAt,
    .waitForRoom = WaitForRoom,
    .reserve = Reserve,
    .setSize = SetSize,
    .sizeLimit = SizeLimit,
    .sync = Sync,
    .close = Close,
    .putInPlace = PutInPlace,
    .syncDirectory = SyncDirectory,
    .syncFileSystem = SyncFileSystem,
    .removeUnheld = RemoveUnheld,
    .holdInterrupts = HoldInterrupts,
    .releaseInterrupts = ReleaseInterrupts,
    .holdPastClose = HoldPastClose,
    .removePending = RemovePending,
    .runner = TheRunner,
    .findUser = FindUserEntry,
    .groupUsers = GroupUsers,
    .becomeUser = BecomeUser,
    .pause = Pause,
    .unpredictableBits = UnpredictableBits,
    .describe = Describe,
};

}  // namespace

const HostCalls& NativeHostCalls() { return kCalls; }
