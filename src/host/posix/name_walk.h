#pragma once

#include <sys/stat.h>

#include <string>

#include "data/failure.h"
#include "host/posix/host_errors.h"

// A name walked as the kernel would walk it, but one component at a time, each opened
// relative to the one before without following links: a link is read, checked and then
// walked the same way. Nothing found on the way can be swapped for something else before
// it is used, and no open can wait. A run as root follows only root's own links, so that no
// other user can lead it elsewhere.
struct WalkedName {
    int directory = -1;         // the directory holding the last component, opened O_PATH
    std::string directoryName;  // the directory as a report names it
    std::string entry;          // the last component's name in it
    int node = -1;              // the last component itself, opened O_PATH; -1 when missing
    struct stat file {};        // what `node` is
};

// Walks `name`; a failure is worded with `operation` ("open", "create") and says whether
// it was met reading or writing. The caller closes what it is given (CloseWalked).
Result<WalkedName> WalkName(const std::string& name, const char* operation, Direction direction);
void CloseWalked(WalkedName& walked);

// Opens the very file the walk found, with `flags` (O_CLOEXEC and O_NOCTTY added): a
// descriptor, or -1 with errno.
int OpenWalked(const WalkedName& walked, int flags);

// The same for a file found earlier and kept as its descriptor, directory, name and
// identity.
struct HeldFile {
    int node;
    int directory;
    const std::string& entry;
    dev_t device;
    ino_t number;
};
int OpenHeld(const HeldFile& held, int flags);
