#pragma once

#include <string>

#include "host/bulletin_host.h"

// The bulletin's new file while it is half made, for the signal handlers: registered while
// signals are held, and removed by whichever comes first, the run or a handler.
void RegisterPending(const BulletinPlace& place, const std::string& newName);
void ForgetPending();
HostError RemovePending();

// The same from a signal handler, which must leave errno as it was.
void RemovePendingBulletin();
