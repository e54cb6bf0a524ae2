// What Linux gives that POSIX does not.
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/random.h>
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

void ReadDirectoryFlags(int directory, FileIdentity& identity) {
    int readable = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0) return;
    int flags = 0;
    if (ioctl(readable, FS_IOC_GETFLAGS, &flags) == 0) {
        identity.appendOnly = (flags & FS_APPEND_FL) != 0;
        identity.immutable = (flags & FS_IMMUTABLE_FL) != 0;
    }
    close(readable);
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

std::size_t EndingSignalsBeyondPosix(int* signals, std::size_t room) {
    std::size_t count = 0;
    auto add = [&](int signal) {
        if (count < room) signals[count++] = signal;
    };
    add(SIGSTKFLT);
    add(SIGPWR);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) add(signal);
    return count;
}
