#include "host/posix/pending_bulletin.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "host/posix/errors.h"

namespace {

// The new file's name, then its directory, which is set last and taken first, so that a
// handler sees either nothing or both. The policy's names are short and of one length.
constexpr std::size_t kLongestNewName = 32;
char pendingName[kLongestNewName + 1];
std::atomic<int> pendingDirectory{-1};
// A second descriptor of the new file, whose lock outlives the run's own closing of it
// until the page is in place or gone.
std::atomic<int> holder{-1};

void LetGo() {
    int held = holder.exchange(-1);
    if (held >= 0) close(held);
}

}  // namespace

void RegisterPending(const Place& place, const std::string& newName, HostFile file) {
    if (newName.size() > kLongestNewName) return;  // never: then it is simply not removed
    std::memcpy(pendingName, newName.data(), newName.size());
    pendingName[newName.size()] = '\0';
    holder.store(fcntl(static_cast<int>(file), F_DUPFD_CLOEXEC, 0));
    pendingDirectory.store(static_cast<int>(place.directory));
}

void ForgetPending() {
    pendingDirectory.store(-1);
    LetGo();
}

// An atomic exchange, unlinkat and close: safe in a signal handler.
Status RemovePending() {
    int directory = pendingDirectory.exchange(-1);
    int result = directory < 0 ? 0 : unlinkat(directory, pendingName, 0);
    Status status = ResultStatus(result);
    LetGo();
    return status;
}

void RemovePendingBulletin() {
    int saved = errno;
    RemovePending();
    errno = saved;
}
