#pragma once

#include <string>

#include "host/host_calls.h"

// The bulletins' new files while they are half made, which an interrupt removes before the
// run ends. Each is removed once, by whichever comes first, the run or the interrupt's
// handler. While one is pending, a hold on it outlives the run's own closing of the file
// (where the host keeps one), so that no other run's sweep takes it for one left behind.

// Whether a new file of that name could be registered, asked before it is made, so that
// none is made that an interrupt could not remove: NameTooLong where the name does not fit,
// TooManyOpen where every slot is taken.
Status RoomForPendingFile(const std::string& entry);

// While interrupts are held: a new file made beside the place, then one that is in its
// bulletin's place and the interrupt's no longer, its hold let go.
void RegisterPendingFile(const Place& place, const std::string& entry, HostFile file);
void ForgetPendingFile(const Place& place, const std::string& entry);

// With interrupts let in: the run removes a pending file itself, holding them meanwhile.
// One that an interrupt took first, or that was forgotten, is no failure: nothing is done.
Status RemovePendingFile(const Place& place, const std::string& entry);

// Every pending file, through the host's own `calls`, from the handler of an interrupt that
// ends the run, where no step of the run can be under way: it allocates nothing and takes
// no lock, so a POSIX signal handler may call it (and keeps errno itself).
void RemoveEveryPendingFile(const HostCalls& calls);
