#pragma once

#include <sys/stat.h>

#include <string>

#include "data/failure.h"

// Where a bulletin's name leads: the directory that holds the file, open, and the file's
// own name in it. Symbolic links are followed one at a time, each relative to the
// directory that holds it, as the kernel follows them, so no joined name can grow past
// what the host allows.
struct BulletinPlace {
    int directory = -1;         // the directory, opened with O_PATH
    std::string entry;          // the file's name in it, never holding a slash
    std::string directoryName;  // the directory as a report names it
    bool exists = false;
    struct stat file {};  // the file, when it exists; never a symbolic link
};

// Finds the place of `name`, a name the kernel can resolve; failures name `name`, or the
// directory a link leads into when that directory is missing.
Result<BulletinPlace> FindBulletinPlace(const std::string& name);

// The last component of `name` and the directory before it ("." when there is none).
struct NameParts {
    std::string directory;
    std::string entry;
};
NameParts SplitName(const std::string& name);
