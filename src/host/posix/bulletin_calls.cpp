#include "host/posix/bulletin_calls.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int CreateBulletinFile(int directory, const char* name, mode_t mode) {
    return openat(directory, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

int ReserveBulletinSpace(int handle, off_t length) {
#ifdef FALLOC_FL_KEEP_SIZE
    return fallocate(handle, FALLOC_FL_KEEP_SIZE, 0, length);
#else
    // Here the room is only had by making the file that long: zeros after the old page.
    int error = posix_fallocate(handle, 0, length);
    errno = error;
    return error == 0 ? 0 : -1;
#endif
}

ssize_t WriteBulletinBytes(int handle, const void* bytes, std::size_t count) {
    return write(handle, bytes, count);
}

int SyncBulletin(int handle) { return fsync(handle); }

int CloseBulletin(int handle) { return close(handle); }

int RenameBulletin(int directory, const char* from, const char* to) {
    return renameat(directory, from, directory, to);
}
