#include "host/posix/bulletin_calls.h"

#include <unistd.h>

#include <cstdio>

ssize_t WriteBulletinBytes(int handle, const void* bytes, std::size_t count) {
    return write(handle, bytes, count);
}

int SyncBulletin(int handle) { return fsync(handle); }

int CloseBulletin(int handle) { return close(handle); }

int RenameBulletin(const char* from, const char* to) { return std::rename(from, to); }
