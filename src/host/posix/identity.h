#pragma once

#include <sys/stat.h>

#include "host/host_calls.h"

// What a file is, from what stat says of it: its kind, which file it is, its owner, and who
// besides its owner may change it.
FileIdentity IdentityOf(const struct stat& info);
