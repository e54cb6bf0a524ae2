#pragma once

#include <sys/stat.h>

#include <string>

#include "host/host_calls.h"

// A name walked as the kernel would walk it, but one component at a time, each opened
// relative to the one before without following links: a link is read and then walked the
// same way. Nothing found on the way can be swapped for something else before it is used,
// no open can wait, and every directory passed and link followed is reported, for the
// rules of a run with every right.
struct WalkedName {
    int directory = -1;         // the directory holding the last component, opened to look at
    std::string directoryName;  // the directory as a report names it
    std::string entry;          // the last component's name in it
    int node = -1;              // the last component itself, opened to look at; -1 when missing
    struct stat file {};        // what `node` is
    std::vector<WayStep> way;
};

// Walks `name`. On a failure, `where` names what failed when it is not the name itself,
// and the way is what was passed before it. The caller closes what it is given.
struct Walk {
    Status status;
    std::string where;
    WalkedName name;
};
Walk WalkName(const std::string& name);
void CloseWalked(WalkedName& walked);

// The very file a walk found, kept as its descriptors, name and identity, opened with
// `flags` (O_CLOEXEC and O_NOCTTY added): a descriptor, or -1 with errno.
struct HeldFile {
    int node;
    int directory;
    const std::string& entry;
    dev_t device;
    ino_t number;
};
int OpenHeld(const HeldFile& held, int flags);
