#include "host/program.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "host/linux/host_errors.h"
#include "host/linux/user_database.h"

bool GuardStandardStreams() {
    for (int handle = 0; handle <= 2; ++handle) {
        if (fcntl(handle, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is the closed one.
        int null = open("/dev/null", O_RDWR);
        if (null == handle) continue;
        if (null >= 0) close(null);
        return false;
    }
    return true;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

// A POSIX stream never changes a byte.
void PrepareReportStreams() {}

std::string ProgramPath() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

std::optional<Failure> EnterDirectory(const std::string& directory) {
    if (chdir(directory.c_str()) == 0) return std::nullopt;
    return FileFailure("enter", directory, errno, Direction::Reading);
}

std::string CurrentDirectory() {
    char path[PATH_MAX];
    return getcwd(path, sizeof path) != nullptr ? path : ".";
}

namespace {

// The owner as the user database knows it, as cron and su set a user up; an owner the
// database does not know gets the directory's group and no other.
UserEntry OwnerIdentity(const struct stat& directory) {
    std::optional<UserEntry> known = FindUser(directory.st_uid);
    if (known) return *known;
    return {directory.st_uid, directory.st_gid, {directory.st_gid}};
}

Failure NotActingAsOwner(uid_t owner, const char* why) {
    return {ErrorNumber::AccessDenied,
            "act as the board's owner uid " + std::to_string(owner) + ": " + why};
}

// Every one of the real, effective and saved ids is the owner's, and root cannot come back.
bool IsOnlyOwner(const UserEntry& owner) {
    uid_t real = 0, effective = 0, saved = 0;
    gid_t realGroup = 0, effectiveGroup = 0, savedGroup = 0;
    if (getresuid(&real, &effective, &saved) != 0 ||
        getresgid(&realGroup, &effectiveGroup, &savedGroup) != 0)
        return false;
    if (real != owner.user || effective != owner.user || saved != owner.user) return false;
    if (realGroup != owner.group || effectiveGroup != owner.group || savedGroup != owner.group)
        return false;
    return setuid(0) != 0;
}

}  // namespace

std::optional<Failure> ActAsBoardOwner() {
    if (geteuid() != 0) return std::nullopt;
    struct stat directory;
    if (stat(".", &directory) != 0) return FileFailure("examine", ".", errno, Direction::Reading);
    // A directory of root's that others may write (/tmp, /run/lock) is nobody's board: anyone
    // could have put a board there, and root would read what its Status.Dat names.
    if (directory.st_uid == 0 && (directory.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Failure{ErrorNumber::AccessDenied,
                       "act as the board's owner: the board's directory is root's, but others "
                       "may write it, so a run as root does not read it"};
    if (directory.st_uid == 0) return std::nullopt;
    UserEntry owner = OwnerIdentity(directory);
    // The groups while still root, then the group, then the user, which gives up the right
    // to change the other two.
    if (setgroups(owner.groups.size(), owner.groups.data()) != 0 ||
        setresgid(owner.group, owner.group, owner.group) != 0 ||
        setresuid(owner.user, owner.user, owner.user) != 0)
        return NotActingAsOwner(owner.user, std::strerror(errno));
    if (!IsOnlyOwner(owner)) return NotActingAsOwner(owner.user, "root could be regained");
    return std::nullopt;
}
