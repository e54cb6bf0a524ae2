#include "host/posix/user_database.h"

#include <grp.h>
#include <pwd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Account {
    uid_t user;
    gid_t group;
    std::string name;
};

struct GroupEntry {
    gid_t group;
    std::vector<std::string> members;
};

#ifdef VANTLE_STATIC_LIBC

// A static program cannot load the C library's name-service modules (one that links the
// shared C library crashes it), so it reads the system's own files as their parsers do.
template <typename Each>
void ForEachAccount(Each each) {
    std::FILE* users = std::fopen("/etc/passwd", "re");
    if (users == nullptr) return;
    while (const passwd* entry = fgetpwent(users))
        if (!each(Account{entry->pw_uid, entry->pw_gid, entry->pw_name})) break;
    std::fclose(users);
}

template <typename Each>
void ForEachGroup(Each each) {
    std::FILE* groups = std::fopen("/etc/group", "re");
    if (groups == nullptr) return;
    while (const group* entry = fgetgrent(groups)) {
        GroupEntry found{entry->gr_gid, {}};
        for (char* const* member = entry->gr_mem; *member != nullptr; ++member)
            found.members.emplace_back(*member);
        if (!each(found)) break;
    }
    std::fclose(groups);
}

#else

// The databases as the system is set up to find them, as cron and su ask them.
template <typename Each>
void ForEachAccount(Each each) {
    setpwent();
    while (const passwd* entry = getpwent())
        if (!each(Account{entry->pw_uid, entry->pw_gid, entry->pw_name})) break;
    endpwent();
}

template <typename Each>
void ForEachGroup(Each each) {
    setgrent();
    while (const group* entry = getgrent()) {
        GroupEntry found{entry->gr_gid, {}};
        for (char* const* member = entry->gr_mem; *member != nullptr; ++member)
            found.members.emplace_back(*member);
        if (!each(found)) break;
    }
    endgrent();
}

#endif

[[maybe_unused]] std::optional<Account> AccountOf(uid_t user) {
    std::optional<Account> found;
    ForEachAccount([&](const Account& account) {
        if (account.user == user) found = account;
        return !found;
    });
    return found;
}

std::optional<uid_t> UserNamed(const std::string& name) {
    std::optional<uid_t> found;
    ForEachAccount([&](const Account& account) {
        if (account.name == name) found = account.user;
        return !found;
    });
    return found;
}

}  // namespace

#ifndef VANTLE_STATIC_LIBC

// Every group of the user, as the system's name services know them, its own group first.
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
    for (gid_t group : groups)
        if (group != found.group) found.groups.push_back(group);
    return found;
}

#else

std::optional<UserEntry> FindUser(uid_t user) {
    std::optional<Account> account = AccountOf(user);
    if (!account) return std::nullopt;
    UserEntry found{user, account->group, {account->group}};
    ForEachGroup([&](const GroupEntry& entry) {
        bool member = std::find(entry.members.begin(), entry.members.end(), account->name) !=
                      entry.members.end();
        if (member && std::find(found.groups.begin(), found.groups.end(), entry.group) ==
                          found.groups.end())
            found.groups.push_back(entry.group);
        return true;
    });
    return found;
}

#endif

bool GroupHoldsOthers(gid_t group, uid_t owner) {
    // Asked of each group-writable directory on the way; the answer does not change within
    // a run.
    static std::map<std::pair<gid_t, uid_t>, bool> known;
    auto cached = known.find({group, owner});
    if (cached != known.end()) return cached->second;
    bool others = false;
    ForEachAccount([&](const Account& account) {
        others = account.group == group && account.user != owner;
        return !others;
    });
    if (!others)
        ForEachGroup([&](const GroupEntry& entry) {
            if (entry.group != group) return true;
            for (const std::string& member : entry.members) {
                std::optional<uid_t> user = UserNamed(member);
                // A member the database cannot name could be anyone.
                if (!user || *user != owner) others = true;
            }
            return !others;
        });
    known[{group, owner}] = others;
    return others;
}
