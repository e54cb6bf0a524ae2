#include "host/posix/pending_bulletin.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "host/bulletin_file.h"
#include "host/posix/errors.h"

namespace {

// One new file: its name, then its directory, which is set last and taken first, so that a
// handler sees either nothing or both, and a second descriptor whose lock outlives the run's
// own closing of the file until the page is in place or gone. The policy's names are short
// and of one length, and a run makes no more new files than it has pages.
constexpr std::size_t kLongestNewName = 32;
struct Pending {
    char name[kLongestNewName + 1];
    std::atomic<int> directory{-1};
    std::atomic<int> holder{-1};
};
Pending pending[kMostBulletins];

void LetGo(Pending& slot) {
    int held = slot.holder.exchange(-1);
    if (held >= 0) close(held);
}

// The slot of a new file, or null; safe in a signal handler.
Pending* SlotOf(const Place& place, const std::string& newName) {
    for (Pending& slot : pending)
        if (slot.directory.load() == static_cast<int>(place.directory) && newName == slot.name)
            return &slot;
    return nullptr;
}

// An atomic exchange, unlinkat and close: safe in a signal handler.
int Remove(Pending& slot) {
    int directory = slot.directory.exchange(-1);
    int result = directory < 0 ? 0 : unlinkat(directory, slot.name, 0);
    LetGo(slot);
    return result;
}

}  // namespace

void RegisterPending(const Place& place, const std::string& newName, HostFile file) {
    if (newName.size() > kLongestNewName) return;  // never: then it is simply not removed
    for (Pending& slot : pending) {
        if (slot.directory.load() >= 0 || slot.holder.load() >= 0) continue;
        std::memcpy(slot.name, newName.data(), newName.size());
        slot.name[newName.size()] = '\0';
        slot.holder.store(fcntl(static_cast<int>(file), F_DUPFD_CLOEXEC, 0));
        slot.directory.store(static_cast<int>(place.directory));
        return;
    }
}

void ForgetPending(const Place& place, const std::string& newName) {
    if (Pending* slot = SlotOf(place, newName)) {
        slot->directory.store(-1);
        LetGo(*slot);
    }
}

Status RemovePending(const Place& place, const std::string& newName) {
    Pending* slot = SlotOf(place, newName);
    return ResultStatus(slot == nullptr ? 0 : Remove(*slot));
}

void RemovePendingBulletins() {
    int saved = errno;
    for (Pending& slot : pending) Remove(slot);
    errno = saved;
}
