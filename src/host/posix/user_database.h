#pragma once

#include <sys/types.h>

#include <optional>

#include "host/host_calls.h"

// The user with this id, with its groups, as cron and su set a user up; none when the
// database does not know it.
std::optional<UserEntry> FindUser(uid_t user);

// Whether any user but `owner`, `self` and root belongs to the group: a member the group
// database lists, or a user whose own group it is.
bool GroupHoldsOthers(gid_t group, uid_t owner, uid_t self);
