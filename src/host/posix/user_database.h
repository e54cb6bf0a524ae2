#pragma once

#include <sys/types.h>

#include <optional>
#include <vector>

// A user as the user database has it: its own group and every group it is a member of,
// its own group first.
struct UserEntry {
    uid_t user = 0;
    gid_t group = 0;
    std::vector<gid_t> groups;
};

// The user with this id; none when the database does not know it.
std::optional<UserEntry> FindUser(uid_t user);
