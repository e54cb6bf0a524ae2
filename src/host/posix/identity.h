#pragma once

#include <sys/stat.h>

#include <string>

#include "host/host_calls.h"

// What a file is, from what stat says of it: its kind, which file it is, its owner, and who
// besides its owner may change it, from its mode and from the access list of `entry` in
// `directory` (the directory itself where `entry` is empty; AT_FDCWD for a name).
FileIdentity IdentityOf(const struct stat& info, int directory, const std::string& entry);

// ... of the file open as `descriptor`; unknown where it cannot be looked at.
FileIdentity IdentityOfOpen(int descriptor);
