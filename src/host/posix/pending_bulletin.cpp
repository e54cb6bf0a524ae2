#include "host/posix/pending_bulletin.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// The new file's name, then its directory, which is set last and taken first, so that a
// handler sees either nothing or both. The policy's names are short and of one length.
constexpr std::size_t kLongestNewName = 32;
char pendingName[kLongestNewName + 1];
std::atomic<int> pendingDirectory{-1};

}  // namespace

void RegisterPending(const BulletinPlace& place, const std::string& newName) {
    if (newName.size() > kLongestNewName) return;  // never: then it is simply not removed
    std::memcpy(pendingName, newName.data(), newName.size());
    pendingName[newName.size()] = '\0';
    pendingDirectory.store(static_cast<int>(place.directory));
}

void ForgetPending() { pendingDirectory.store(-1); }

// An atomic exchange and unlinkat: safe in a signal handler.
HostError RemovePending() {
    int directory = pendingDirectory.exchange(-1);
    if (directory < 0 || unlinkat(directory, pendingName, 0) == 0) return 0;
    return static_cast<HostError>(errno);
}

void RemovePendingBulletin() {
    int saved = errno;
    RemovePending();
    errno = saved;
}
