#include "host/bulletin_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/posix/bulletin_calls.h"
#include "host/posix/host_errors.h"
#include "host/posix/pending_bulletin.h"

namespace {

// How the page reaches its name.
enum class BulletinWay {
    Replace,  // a new file beside the name, renamed over it once complete
    InPlace,  // the directory refuses new files but the old bulletin may be written
    Direct,   // a terminal, pipe or device: nothing can be renamed over it
};

struct BulletinFile {
    std::string name;    // as given, for reports
    std::string target;  // the file the name leads to, symbolic links followed
    int handle = -1;
    BulletinWay way = BulletinWay::Replace;
};

// The run's one bulletin.
BulletinFile bulletin;

// The new file while it is half made, for the signal handlers and AbandonBulletin.
std::atomic<char*> pendingFile{nullptr};

bool IsSameFile(const struct stat& file, const std::string& other) {
    struct stat info;
    return stat(other.c_str(), &info) == 0 && info.st_dev == file.st_dev &&
           info.st_ino == file.st_ino;
}

Failure Fail(const char* operation, const BulletinFile& file, int error) {
    return FileFailure(operation, file.name, error, Direction::Writing);
}

// The file a name finally leads to: a symbolic link is replaced by what it points to.
std::string FollowLinks(const std::string& name) {
    std::string path = name;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        char link[PATH_MAX];
        ssize_t length = readlink(path.c_str(), link, sizeof link - 1);
        if (length < 0) break;
        std::string target(link, static_cast<std::size_t>(length));
        std::string::size_type slash = path.rfind('/');
        bool relative = target[0] != '/' && slash != std::string::npos;
        path = relative ? path.substr(0, slash + 1) + target : target;
    }
    return path;
}

// A hidden name beside the target; the target's own name may already be as long as a
// directory entry can be, so only its start is used.
std::string TemporaryTemplate(const std::string& target) {
    std::string::size_type slash = target.rfind('/');
    std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    return directory + "." + base.substr(0, 200) + ".XXXXXX";
}

mode_t PlainCreateMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Creates the new file and registers it, with signals held so that none can come between
// the two and leave it behind. Returns the host error when the directory refuses it.
int CreateTemporary(BulletinFile& file) {
    std::string path = TemporaryTemplate(file.target);
    sigset_t all, saved;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &saved);
    int handle = mkostemp(path.data(), O_CLOEXEC);
    int error = handle < 0 ? errno : 0;
    if (handle >= 0) pendingFile.store(strdup(path.c_str()));
    sigprocmask(SIG_SETMASK, &saved, nullptr);
    file.handle = handle;
    return error;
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

Result<BulletinFile> Create(const std::string& name, const std::vector<std::string>& boardFiles) {
    BulletinFile file{name, FollowLinks(name)};
    struct stat existing;
    bool exists = stat(name.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) return {file, Fail("create", file, errno)};
    for (const std::string& boardFile : boardFiles)
        if (exists && IsSameFile(existing, boardFile))
            return {file, Failure{ErrorNumber::AccessDenied,
                                  "create " + name + ": is the board's own " + boardFile}};
    if (exists && S_ISDIR(existing.st_mode)) return {file, Fail("create", file, EISDIR)};
    if (exists && S_ISSOCK(existing.st_mode))
        return {file, Failure{ErrorNumber::AccessDenied,
                              "create " + name + ": not a regular file or device"}};
    if (exists && !S_ISREG(existing.st_mode)) {
        file.way = BulletinWay::Direct;
        file.handle = open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (file.handle < 0) return {file, Fail("create", file, errno)};
        return {file, {}};
    }
    // An old bulletin that may not be written stays untouched and stops the run.
    int oldHandle = -1;
    if (exists) {
        oldHandle = open(file.target.c_str(), O_WRONLY | O_CLOEXEC);
        if (oldHandle < 0) return {file, Fail("create", file, errno)};
    }
    int error = CreateTemporary(file);
    if (error != 0) {
        bool refused = error == EACCES || error == EPERM;
        if (oldHandle < 0 || !refused) return {file, Fail("create", file, error)};
        file.way = BulletinWay::InPlace;
        file.handle = oldHandle;
        return {file, {}};
    }
    if (oldHandle >= 0) close(oldHandle);
    if (exists) {
        // Root replacing another user's bulletin keeps it theirs; others cannot, and need not.
        [[maybe_unused]] int ignored = fchown(file.handle, existing.st_uid, existing.st_gid);
    }
    mode_t mode = exists ? existing.st_mode & 07777 : PlainCreateMode();
    if (fchmod(file.handle, mode) != 0) return {file, Fail("create", file, errno)};
    return {file, {}};
}

std::optional<Failure> Commit(BulletinFile& file, std::string_view page) {
    if (file.way == BulletinWay::InPlace && ftruncate(file.handle, 0) != 0)
        return Fail("write", file, errno);
    if (std::optional<Failure> failure = WriteAll(file, page)) return failure;
    if (file.way != BulletinWay::Direct && SyncBulletin(file.handle) != 0)
        return Fail("sync", file, errno);
    // The file system may only now report a write it had deferred.
    int handle = file.handle;
    file.handle = -1;
    if (CloseBulletin(handle) != 0) return Fail("close", file, errno);
    if (file.way != BulletinWay::Replace) return std::nullopt;
    char* temporary = pendingFile.load();
    if (RenameBulletin(temporary, file.target.c_str()) != 0) return Fail("replace", file, errno);
    pendingFile.store(nullptr);
    std::free(temporary);
    return std::nullopt;
}

}  // namespace

void RemovePendingBulletin() {
    char* path = pendingFile.exchange(nullptr);
    if (path != nullptr) unlink(path);  // async-signal-safe, and free() is not needed then
}

std::optional<Failure> CreateBulletin(const std::string& name,
                                      const std::vector<std::string>& boardFiles) {
    Result<BulletinFile> created = Create(name, boardFiles);
    bulletin = created.value;
    return created.failure;
}

std::optional<Failure> CommitBulletin(std::string_view page) { return Commit(bulletin, page); }

void AbandonBulletin() {
    char* path = pendingFile.exchange(nullptr);
    if (path != nullptr) unlink(path);
    std::free(path);
}
