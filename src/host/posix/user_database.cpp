#include "host/posix/user_database.h"

#include <grp.h>
#include <pwd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#ifdef VANTLE_STATIC_LIBC

namespace {

// A static program cannot load the C library's name-service modules (one that links the
// shared C library crashes it), so it reads the system's own files as their parsers do.
std::FILE* OpenDatabase(const char* path) { return std::fopen(path, "re"); }

}  // namespace

std::optional<UserEntry> FindUser(uid_t user) {
    std::FILE* users = OpenDatabase("/etc/passwd");
    if (users == nullptr) return std::nullopt;
    std::optional<UserEntry> found;
    std::string name;
    while (const passwd* entry = fgetpwent(users)) {
        if (entry->pw_uid != user) continue;
        found = UserEntry{user, entry->pw_gid, {entry->pw_gid}};
        name = entry->pw_name;
        break;
    }
    std::fclose(users);
    if (!found) return std::nullopt;
    std::FILE* groups = OpenDatabase("/etc/group");
    if (groups == nullptr) return found;
    while (const group* entry = fgetgrent(groups))
        for (char* const* member = entry->gr_mem; *member != nullptr; ++member)
            if (name == *member && std::find(found->groups.begin(), found->groups.end(),
                                             entry->gr_gid) == found->groups.end())
                found->groups.push_back(entry->gr_gid);
    std::fclose(groups);
    return found;
}

#else

// The user database as the system is set up to find it, as cron and su ask it.
std::optional<UserEntry> FindUser(uid_t user) {
    const passwd* entry = getpwuid(user);
    if (entry == nullptr) return std::nullopt;
    UserEntry found{user, entry->pw_gid, {}};
    std::string name = entry->pw_name;
    std::vector<gid_t> groups(32);
    for (;;) {
        int count = static_cast<int>(groups.size());
        if (getgrouplist(name.c_str(), found.group, groups.data(), &count) != -1) {
            groups.resize(static_cast<std::size_t>(count));
            break;
        }
        // Too few places: the count is now how many it takes.
        groups.resize(std::max(static_cast<std::size_t>(count), groups.size() * 2));
    }
    // Its own group first, once.
    found.groups.push_back(found.group);
    for (gid_t group : groups)
        if (group != found.group) found.groups.push_back(group);
    return found;
}

#endif
