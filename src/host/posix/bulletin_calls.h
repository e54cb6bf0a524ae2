#pragma once

#include <sys/types.h>

#include <cstddef>

// The system calls that put a finished bulletin in place, behind one seam: the program
// links the host's own (bulletin_calls.cpp); the fault tests link versions that fail on
// purpose at each step.

// Creates the new file `name`, which must not exist yet, in the open `directory`.
int CreateBulletinFile(int directory, const char* name, mode_t mode);
// Makes sure the file system holds room for `length` bytes of the file, without changing
// its length; -1 with ENOTSUP when it cannot say.
int ReserveBulletinSpace(int handle, off_t length);
ssize_t WriteBulletinBytes(int handle, const void* bytes, std::size_t count);
int SyncBulletin(int handle);
int CloseBulletin(int handle);
// Renames `from` over `to`, both in the open `directory`.
int RenameBulletin(int directory, const char* from, const char* to);
