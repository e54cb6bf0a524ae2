#pragma once

#include <sys/types.h>

#include <cstddef>

// The system calls that put a finished bulletin in place, behind one seam: the program
// links the host's own (bulletin_calls.cpp); the fault tests link versions that fail on
// purpose at each step.
ssize_t WriteBulletinBytes(int handle, const void* bytes, std::size_t count);
int SyncBulletin(int handle);
int CloseBulletin(int handle);
int RenameBulletin(const char* from, const char* to);
