#include "host/posix/user_database.h"

#include <grp.h>
#include <pwd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>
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

bool HasOtherMember(const group& entry, const std::vector<std::string>& ours) {
    for (char* const* member = entry.gr_mem; *member != nullptr; ++member)
        if (std::find(ours.begin(), ours.end(), *member) == ours.end()) return true;
    return false;
}

// Whether the databases, entry by entry, show another user in the group: one whose own
// group it is, or a member it lists. Root is nobody else, nor are the owner and the run,
// whose names join `ours`.
bool ListsOthers(gid_t group, uid_t owner, uid_t self, std::vector<std::string>& ours) {
    Databases databases;
    bool holds = false;
    while (const passwd* entry = databases.NextUser()) {
        if (entry->pw_uid == owner || entry->pw_uid == self || entry->pw_uid == 0)
            ours.emplace_back(entry->pw_name);
        else holds = holds || entry->pw_gid == group;
    }
    while (const struct group* entry = databases.NextGroup())
        holds = holds || (entry->gr_gid == group && HasOtherMember(*entry, ours));
    return holds;
}

#ifndef VANTLE_STATIC_LIBC
// Name services that list no entries (LDAP, sssd) still give a user and a group asked for
// by number, with the group's members.
std::vector<std::string> NamesOf(uid_t owner, uid_t self) {
    std::vector<std::string> names;
    for (uid_t user : {owner, self, uid_t{0}})
        if (const passwd* entry = getpwuid(user)) names.emplace_back(entry->pw_name);
    return names;
}

bool GroupEntryHoldsOthers(gid_t group, const std::vector<std::string>& ours) {
    const struct group* entry = getgrgid(group);
    return entry != nullptr && HasOtherMember(*entry, ours);
}
#else
std::vector<std::string> NamesOf(uid_t, uid_t) { return {}; }
bool GroupEntryHoldsOthers(gid_t, const std::vector<std::string>&) { return false; }
#endif

}  // namespace

bool GroupHoldsOthers(gid_t group, uid_t owner, uid_t self) {
    // Asked of each group-writable directory on the way; the answer does not change within
    // a run.
    static std::map<std::tuple<gid_t, uid_t, uid_t>, bool> known;
    auto cached = known.find({group, owner, self});
    if (cached != known.end()) return cached->second;
    std::vector<std::string> ours = NamesOf(owner, self);
    bool holds = ListsOthers(group, owner, self, ours) || GroupEntryHoldsOthers(group, ours);
    return known[{group, owner, self}] = holds;
}
