#pragma once

#include <sys/types.h>

#include <optional>

#include "host/host_calls.h"

// The user with this id, with its groups, as cron and su set a user up; none when the
// database does not know it.
std::optional<UserEntry> FindUser(uid_t user);

// Every user in the group: a member the group database lists, by its number, or
// kAnotherUser where the user database does not know it, and each user whose own group it is.
std::vector<UserId> GroupUsers(std::uint32_t group);
