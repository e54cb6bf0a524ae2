// The bulletin's system calls for the fault tests: each can be made to fail.
#include "failing_bulletin_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "host/posix/bulletin_calls.h"

std::vector<HostFault> hostFaults;

namespace {

bool Failing(FailingStep step) {
    for (const HostFault& fault : hostFaults) {
        if (fault.step != step) continue;
        errno = fault.error;
        return true;
    }
    return false;
}

}  // namespace

int CreateBulletinFile(int directory, const char* name, mode_t mode) {
    if (Failing(FailingStep::Create)) return -1;
    return openat(directory, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

int ReserveBulletinSpace(int handle, off_t length) {
    if (Failing(FailingStep::Reserve)) return -1;
    return fallocate(handle, FALLOC_FL_KEEP_SIZE, 0, length);
}

ssize_t WriteBulletinBytes(int handle, const void* bytes, std::size_t count) {
    if (Failing(FailingStep::Write)) return errno == 0 ? 0 : -1;
    // A write that stores a byte at a time must still leave the whole page.
    if (Failing(FailingStep::ShortWrites) && count > 1) count = 1;
    return write(handle, bytes, count);
}

int SyncBulletin(int handle) { return Failing(FailingStep::Sync) ? -1 : fsync(handle); }

int CloseBulletin(int handle) {
    int result = close(handle);
    return Failing(FailingStep::Close) ? -1 : result;
}

int RenameBulletin(int directory, const char* from, const char* to) {
    return Failing(FailingStep::Rename) ? -1 : renameat(directory, from, directory, to);
}
