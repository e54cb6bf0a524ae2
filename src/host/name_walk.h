#pragma once

#include <string>
#include <vector>

#include "host/host_calls.h"

// A name walked as the kernel would walk it, but one component at a time, each opened
// relative to the one before without following links: a link is read and then walked the
// same way. Nothing found on the way can be swapped for something else before it is used,
// no open can wait, and every directory passed and link followed is reported, for the
// rules of a run with every right. It is written over the host's walking calls, so that
// every host whose names are walked this way (POSIX, and the BSDs and macOS with it)
// shares it.
struct WalkedName {
    HostFile directory = kNoFile;  // the directory holding the last component, to look at
    std::string directoryName;     // the directory as a report names it
    std::string entry;             // the last component's name in it
    HostFile node = kNoFile;       // the last component itself, to look at; none when missing
    FileIdentity file;             // what `node` is
    std::vector<WayStep> way;
};

// Walks `name` with `host`'s own calls. On a failure, `where` names what failed when it is
// not the name itself, and the way is what was passed before it. The caller closes what it
// is given.
struct Walk {
    Status status;
    std::string where;
    WalkedName name;
};
Walk WalkName(const HostCalls& host, const std::string& name);
void CloseWalked(const HostCalls& host, WalkedName& walked);

// `locate` for a host whose names are walked so, with its own calls whatever a test put in
// their place: the directory found, as `identifyOpen` and `addMarks` describe it, is the
// place's.
Located LocateByWalk(const std::string& name);
