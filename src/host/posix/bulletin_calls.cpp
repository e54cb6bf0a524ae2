#include "host/posix/bulletin_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int CreateBulletinFile(int directory, const char* name, mode_t mode) {
    return openat(directory, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

ssize_t WriteBulletinBytes(int handle, const void* bytes, std::size_t count) {
    return write(handle, bytes, count);
}

int SyncBulletin(int handle) { return fsync(handle); }

int CloseBulletin(int handle) { return close(handle); }

int RenameBulletin(int directory, const char* from, const char* to) {
    return renameat(directory, from, directory, to);
}
