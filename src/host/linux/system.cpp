// What Linux gives that POSIX does not.
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "host/posix/errors.h"
#include "host/posix/system.h"

namespace {

// The access list that says who besides the owner may read or write a file.
const char kAccessList[] = "system.posix_acl_access";

}  // namespace

int LookOnlyFlags() { return O_PATH; }

bool HoldsKernelLinks(int directory) {
    struct statfs system;
    return fstatfs(directory, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// Opening the walk's own descriptor through /proc reaches exactly the file it holds.
int ReopenNode(int node, int flags) {
    std::string path = "/proc/self/fd/" + std::to_string(node);
    return open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY);
}

// statx reads the marks from the descriptor the walk holds, even of a directory the run may
// write but not read; a file system that does not report them is asked by ioctl.
void ReadDirectoryFlags(int directory, FileIdentity& identity) {
    struct statx marks {};
    constexpr std::uint64_t kMarks = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
    if (statx(directory, "", AT_EMPTY_PATH, 0, &marks) == 0 &&
        (marks.stx_attributes_mask & kMarks) == kMarks) {
        identity.appendOnly = (marks.stx_attributes & STATX_ATTR_APPEND) != 0;
        identity.immutable = (marks.stx_attributes & STATX_ATTR_IMMUTABLE) != 0;
        return;
    }
    int readable = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0) return;
    int flags = 0;
    if (ioctl(readable, FS_IOC_GETFLAGS, &flags) == 0) {
        identity.appendOnly = (flags & FS_APPEND_FL) != 0;
        identity.immutable = (flags & FS_IMMUTABLE_FL) != 0;
    }
    close(readable);
}

namespace {

// The list as the kernel gives it: a version, then entries of a tag, a permission and an id,
// each little-endian on every processor.
constexpr std::uint32_t kListVersion = 2;
enum Tag : std::uint16_t { kOwner = 1, kUser = 2, kOwnersGroup = 4, kGroup = 8, kMask = 16 };
constexpr std::uint16_t kWrite = 2;

std::uint32_t Little(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int at = count - 1; at >= 0; --at) value = value << 8 | bytes[at];
    return value;
}

}  // namespace

namespace {

// The list's bytes, read by `read` twice: for its size, then into room for it.
template <typename Read>
bool ReadList(Read read, std::vector<unsigned char>& list) {
    ssize_t size = read(nullptr, 0);
    if (size < 0) return false;
    list.resize(static_cast<std::size_t>(size));
    size = read(list.data(), list.size());
    if (size >= 0) list.resize(static_cast<std::size_t>(size));
    return size >= 0;
}

bool ReadListOf(int file, std::vector<unsigned char>& list) {
    return ReadList([&](void* at, std::size_t room) { return fgetxattr(file, kAccessList, at, room); },
                    list);
}

bool ReadListAt(const std::string& path, bool follow, std::vector<unsigned char>& list) {
    return ReadList(
        [&](void* at, std::size_t room) {
            return follow ? getxattr(path.c_str(), kAccessList, at, room)
                          : lgetxattr(path.c_str(), kAccessList, at, room);
        },
        list);
}

// Without /proc, a directory or a regular file is opened to be read, and must still be the
// one looked at; anything else is not opened at all, since a device may answer an open.
bool ReadListOpening(int directory, const std::string& entry, const struct stat& info,
                     std::vector<unsigned char>& list) {
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return false;
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW |
                (S_ISDIR(info.st_mode) ? O_DIRECTORY : 0);
    int file = openat(directory, entry.empty() ? "." : entry.c_str(), flags);
    if (file < 0) return false;
    struct stat opened;
    bool same = fstat(file, &opened) == 0 && opened.st_dev == info.st_dev &&
                opened.st_ino == info.st_ino;
    bool read = same && ReadListOf(file, list);
    int error = same ? errno : ESTALE;
    close(file);
    errno = error;
    return read;
}

bool ReadAccessList(int directory, const std::string& entry, const struct stat& info,
                    std::vector<unsigned char>& list) {
    if (directory == AT_FDCWD) return ReadListAt(entry, true, list);
    // A descriptor open for reading or writing has its list read directly; one that only
    // looks (O_PATH) through /proc, which reaches the very file it holds.
    if (entry.empty() && ReadListOf(directory, list)) return true;
    if (entry.empty() && errno != EBADF) return false;
    std::string path = "/proc/self/fd/" + std::to_string(directory);
    if (!entry.empty()) path += "/" + entry;
    if (ReadListAt(path, entry.empty(), list)) return true;
    return errno == ENOENT && ReadListOpening(directory, entry, info, list);
}

}  // namespace

ListedWriters WritersListedAt(int directory, const std::string& entry, const struct stat& info) {
    ListedWriters writers;
    std::vector<unsigned char> list;
    if (!ReadAccessList(directory, entry, info, list)) {
        writers.unreadable = errno != ENODATA && errno != ENOTSUP;
        return writers;
    }
    std::size_t size = list.size();
    if (size < 4 || (size - 4) % 8 != 0 || Little(list.data(), 4) != kListVersion) {
        writers.unreadable = true;
        return writers;
    }
    writers.listed = true;
    bool maskWrites = true;
    for (std::size_t at = 4; at < size; at += 8)
        if (Little(&list[at], 2) == kMask) maskWrites = (Little(&list[at + 2], 2) & kWrite) != 0;
    for (std::size_t at = 4; at < size; at += 8) {
        std::uint32_t tag = Little(&list[at], 2);
        bool writes = maskWrites && (Little(&list[at + 2], 2) & kWrite) != 0;
        std::uint32_t id = Little(&list[at + 4], 4);
        if (!writes || tag == kOwner) continue;
        if (tag == kUser) writers.users.push_back(id);
        if (tag == kGroup) writers.groups.push_back(id);
        if (tag == kOwnersGroup) writers.ownersGroup = true;
    }
    return writers;
}

Status ReserveRoom(int file, std::uint64_t length) {
    return ResultStatus(fallocate(file, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length)));
}

// The old file's list, or none when it had none: the directory's default list may have
// given the new file one.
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

Status SyncFileSystemOf(int file) { return ResultStatus(syncfs(file)); }

bool RandomBits(std::uint64_t& bits) {
    return getrandom(&bits, sizeof bits, GRND_NONBLOCK) == sizeof bits;
}

std::string ExecutablePath() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// The kernel delivers 64 signals. The first two real-time ones are the C library's, which
// neither holds nor handles them through its own calls, so these go to the kernel itself.
constexpr int kSignals = 64;

std::size_t EndingSignalsBeyondPosix(int* signals, std::size_t room) {
    std::size_t count = 0;
    auto add = [&](int signal) {
        if (count < room) signals[count++] = signal;
    };
    add(SIGSTKFLT);
    add(SIGPWR);
    for (int signal = 32; signal <= kSignals; ++signal) add(signal);
    return count;
}

void AddSignal(SignalSet& set, int signal) {
    if (signal >= 1 && signal <= 128)
        set.bits[(signal - 1) / 64] |= std::uint64_t{1} << ((signal - 1) % 64);
}

SignalSet EverySignal() {
    SignalSet set;
    for (int signal = 1; signal <= kSignals; ++signal) AddSignal(set, signal);
    return set;
}

namespace {

// The kernel's own form of an action, as x86-64, ARM64 and s390x share it.
struct KernelAction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    std::uint64_t mask;
};

long ActOn(int signal, const KernelAction* action, KernelAction* before) {
    return syscall(SYS_rt_sigaction, signal, action, before, sizeof(std::uint64_t));
}

// The flags and the return from a handler, as the C library sets them up: the kernel of some
// processors wants the library's own way back from a handler.
KernelAction AsTheLibraryActs() {
    static KernelAction learnt = [] {
        struct sigaction probe {};
        probe.sa_handler = SIG_IGN;
        struct sigaction before {};
        sigaction(SIGURG, &probe, &before);
        probe.sa_handler = [](int) {};
        sigaction(SIGURG, &probe, nullptr);
        KernelAction action{};
        ActOn(SIGURG, nullptr, &action);
        sigaction(SIGURG, &before, nullptr);
        return action;
    }();
    return learnt;
}

}  // namespace

void HoldSignals(const SignalSet& held, SignalSet& before) {
    syscall(SYS_rt_sigprocmask, SIG_BLOCK, held.bits, before.bits, sizeof(std::uint64_t));
}

void SetHeldSignals(const SignalSet& held) {
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, held.bits, nullptr, sizeof(std::uint64_t));
}

void HandleSignal(int signal, void (*handler)(int), const SignalSet& held) {
    KernelAction action = AsTheLibraryActs();
    action.handler = handler;
    action.mask = held.bits[0];
    ActOn(signal, &action, nullptr);
}

bool SignalLeftAsItIs(int signal) {
    KernelAction before{};
    return ActOn(signal, nullptr, &before) == 0 && before.handler != SIG_DFL;
}

void EndBySignal(int signal) {
    KernelAction defaultAction{};
    defaultAction.handler = SIG_DFL;
    ActOn(signal, &defaultAction, nullptr);
    SignalSet only;
    AddSignal(only, signal);
    syscall(SYS_rt_sigprocmask, SIG_UNBLOCK, only.bits, nullptr, sizeof(std::uint64_t));
    syscall(SYS_tgkill, getpid(), syscall(SYS_gettid), signal);
    _exit(128 + signal);
}
