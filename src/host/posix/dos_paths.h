#pragma once

#include <string>
#include <string_view>

#include "data/board_text.h"

// Boards kept by DOS software store upper-case names and DOS paths such as C:\BBS\DATA\.
// These find the board's files on this host as a sysop would expect.

// A stored path in the host's form: backslashes become slashes, and a leading drive
// letter is taken off. `fromDriveRoot` tells whether the path named the drive's root
// ("C:\BBS\") rather than the drive's current directory ("C:BBS\").
struct TranslatedPath {
    std::string path;
    bool fromDriveRoot = false;
};
TranslatedPath TranslateDosPath(std::string_view stored);

// The name of an existing entry of `directory` that matches `name`: the exact name if it
// exists, otherwise the first in byte order that differs only in ASCII case, otherwise
// `name` itself.
std::string FindAnyCase(const std::string& directory, const std::string& name);

bool IsDirectory(const std::string& path);
