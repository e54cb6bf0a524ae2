#include "host/program.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "host/board_files.h"
#include "host/posix/host_errors.h"
#include "host/posix/user_database.h"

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
// database does not know gets the group of what it owns and no other.
UserEntry OwnerIdentity(const struct stat& owned) {
    std::optional<UserEntry> known = FindUser(owned.st_uid);
    if (known) return *known;
    return {owned.st_uid, owned.st_gid, {owned.st_gid}};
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

// Who a run as root acts for: the main directory's owner, or, in a directory of root's, the
// owner of its Status.Dat, who then says where the board's data is. Root, when root owns both.
std::optional<struct stat> BoardOwner(const struct stat& directory) {
    if (directory.st_uid != 0) return directory;
    struct stat status;
    std::string name = FindStatusFile();
    if (lstat(name.c_str(), &status) == 0 && status.st_uid != 0) return status;
    return std::nullopt;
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
    std::optional<struct stat> found = BoardOwner(directory);
    if (!found) return std::nullopt;
    UserEntry owner = OwnerIdentity(*found);
    // An owner the user database does not know is given no group of root's.
    if (owner.group == 0)
        return NotActingAsOwner(owner.user, "unknown to the user database, with root's group");
    // The groups while still root, then the group, then the user, which gives up the right
    // to change the other two.
    if (setgroups(owner.groups.size(), owner.groups.data()) != 0 ||
        setresgid(owner.group, owner.group, owner.group) != 0 ||
        setresuid(owner.user, owner.user, owner.user) != 0)
        return NotActingAsOwner(owner.user, std::strerror(errno));
    if (!IsOnlyOwner(owner)) return NotActingAsOwner(owner.user, "root could be regained");
    return std::nullopt;
}
