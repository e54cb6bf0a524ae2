#pragma once

#include <string>

#include "host/host_calls.h"

// The bulletins' new files while they are half made, for the signal handlers: registered
// while signals are held, and removed by whichever comes first, the run or a handler. While
// one is registered, the run holds a lock on it through a descriptor of its own, so that no
// other run takes it for one that a run ended by force left behind.
void RegisterPending(const Place& place, const std::string& newName, HostFile file);
void ForgetPending(const Place& place, const std::string& newName);
Status RemovePending(const Place& place, const std::string& newName);

// Every one of them, from a signal handler, which must leave errno as it was.
void RemovePendingBulletins();
