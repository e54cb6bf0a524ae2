#include "host/posix/user_database.h"

#include <grp.h>
#include <pwd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The user and group databases, entry by entry. A static program cannot load the C
// library's name-service modules (one that links the shared C library crashes it), so it
// reads the system's own files as their parsers do; any other asks the databases as the
// system is set up to find them, as cron and su ask them.
#ifdef VANTLE_STATIC_LIBC
struct Databases {
    std::FILE* users = std::fopen("/etc/passwd", "re");
    std::FILE* groups = std::fopen("/etc/group", "re");
    ~Databases() {
        if (users != nullptr) std::fclose(users);
        if (groups != nullptr) std::fclose(groups);
    }
    const passwd* NextUser() { return users != nullptr ? fgetpwent(users) : nullptr; }
    const group* NextGroup() { return groups != nullptr ? fgetgrent(groups) : nullptr; }
};
#else
struct Databases {
    Databases() {
        setpwent();
        setgrent();
    }
    ~Databases() {
        endpwent();
        endgrent();
    }
    const passwd* NextUser() { return getpwent(); }
    const group* NextGroup() { return getgrent(); }
};
#endif

[[maybe_unused]] bool IsMember(const group& entry, const std::string& name) {
    for (char* const* member = entry.gr_mem; *member != nullptr; ++member)
        if (name == *member) return true;
    return false;
}

void AddOnce(std::vector<std::uint32_t>& groups, gid_t group) {
    if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
}

}  // namespace

#ifndef VANTLE_STATIC_LIBC

// Every group the name services give the user, which may be more than they list.
std::optional<UserEntry> FindUser(uid_t user) {
    const passwd* entry = getpwuid(user);
    if (entry == nullptr) return std::nullopt;
    UserEntry found{user, entry->pw_gid, {entry->pw_gid}};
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
    for (gid_t group : groups) AddOnce(found.groups, group);
    return found;
}

#else

std::optional<UserEntry> FindUser(uid_t user) {
    Databases databases;
    std::string name;
    std::optional<UserEntry> found;
    while (const passwd* entry = databases.NextUser()) {
        if (entry->pw_uid != user) continue;
        found = UserEntry{user, entry->pw_gid, {entry->pw_gid}};
        name = entry->pw_name;
        break;
    }
    if (!found) return std::nullopt;
    while (const group* entry = databases.NextGroup())
        if (IsMember(*entry, name)) AddOnce(found->groups, entry->gr_gid);
    return found;
}

#endif

namespace {

#ifndef VANTLE_STATIC_LIBC
// Name services that list no entries (LDAP, sssd) still give a group asked for by number,
// with its members, and a user asked for by name.
const group* GroupEntry(gid_t group) { return getgrgid(group); }
const passwd* UserNamed(const std::string& name) { return getpwnam(name.c_str()); }
#else
const group* GroupEntry(gid_t) { return nullptr; }
const passwd* UserNamed(const std::string&) { return nullptr; }
#endif

void AddMembers(const group& entry, std::vector<std::string>& members) {
    for (char* const* member = entry.gr_mem; *member != nullptr; ++member)
        members.emplace_back(*member);
}

}  // namespace

std::vector<UserId> GroupUsers(std::uint32_t group) {
    // Asked of each group-writable directory on the way; the answer does not change within
    // a run.
    static std::map<gid_t, std::vector<UserId>> known;
    if (auto cached = known.find(group); cached != known.end()) return cached->second;
    std::vector<UserId> users;
    std::map<std::string, uid_t> numbers;
    std::vector<std::string> members;
    {
        Databases databases;
        while (const passwd* entry = databases.NextUser()) {
            numbers.emplace(entry->pw_name, entry->pw_uid);
            if (entry->pw_gid == group) users.push_back(entry->pw_uid);
        }
        while (const struct group* entry = databases.NextGroup())
            if (entry->gr_gid == group) AddMembers(*entry, members);
    }
    if (const struct group* entry = GroupEntry(group)) AddMembers(*entry, members);
    for (const std::string& member : members) {
        auto number = numbers.find(member);
        const passwd* named = number == numbers.end() ? UserNamed(member) : nullptr;
        users.push_back(number != numbers.end() ? number->second
                        : named != nullptr      ? named->pw_uid
                                                : kAnotherUser);
    }
    return known[group] = users;
}
