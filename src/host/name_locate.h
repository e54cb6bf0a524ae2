#pragma once

#include <string>

#include "host/host_calls.h"

// Finding a file by its full name, for a host that goes by names and DOS's paths (Windows):
// `locate` over the host's small calls (fullName, fileBehind, identifyWithWhy, identifyUnfollowed,
// isListed, identify). The name leads where its links do; a run with every right gets the
// directories on the way both as named and as the links lead; a link that leads nowhere is
// refused, and so is an entry longer than the host takes, before anything is written; a
// file the host cannot name is taken by the name given, with why; a device's name on the
// way is never opened.
Located LocateByName(const std::string& name);
