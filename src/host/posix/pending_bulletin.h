#pragma once

#include <string>

#include "host/host_calls.h"

// The bulletin's new file while it is half made, for the signal handlers: registered while
// signals are held, and removed by whichever comes first, the run or a handler. While it
// is registered, the run holds a lock on it through a descriptor of its own, so that no
// other run takes it for one that a run ended by force left behind.
void RegisterPending(const Place& place, const std::string& newName, HostFile file);
void ForgetPending();
Status RemovePending();

// The same from a signal handler, which must leave errno as it was.
void RemovePendingBulletin();
