// The new files an interrupt removes, kept the same way on every host: in fixed slots that
// a handler reads without allocating or locking, each seen whole or not at all.
#include "host/pending_files.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>

#include "host/bulletin_file.h"

namespace {

// The policy's new names are short and of one length.
constexpr std::size_t kLongestEntry = 32;

// One pending file. `whole` is set last and taken first, so that a handler sees every other
// field written or the slot empty, and only the one that takes it removes the file. A run
// has no more new files at once than bulletins. A directory is named only where the host
// goes by names, and its name may be as long as the host's longest; it is written only while
// interrupts are held, and a handler only reads it, so none allocates.
struct PendingSlot {
    std::atomic<bool> whole{false};
    HostFile directory = kNoFile;
    HostFile hold = kNoFile;
    std::string directoryName;
    char entry[kLongestEntry + 1] = {};
};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler takes it");

PendingSlot slots[kMostBulletins];

// A directory held open needs no name to remove an entry from it.
bool GoesByName(const Place& place) { return place.directory == kNoFile; }

void CopyInto(char* slot, const std::string& text) {
    std::memcpy(slot, text.data(), text.size());
    slot[text.size()] = '\0';
}

bool IsFree(const PendingSlot& slot) { return !slot.whole.load() && slot.hold == kNoFile; }

PendingSlot* FreeSlot() {
    for (PendingSlot& slot : slots)
        if (IsFree(slot)) return &slot;
    return nullptr;
}

bool Holds(const PendingSlot& slot, const Place& place, const std::string& entry) {
    return slot.whole.load() && slot.directory == place.directory && entry == slot.entry &&
           (!GoesByName(place) || place.directoryName == slot.directoryName);
}

PendingSlot* SlotOf(const Place& place, const std::string& entry) {
    for (PendingSlot& slot : slots)
        if (Holds(slot, place, entry)) return &slot;
    return nullptr;
}

// Whether this caller is the one that removes or forgets the slot's file.
bool Take(PendingSlot& slot) { return slot.whole.exchange(false); }

void LetGo(const HostCalls& calls, PendingSlot& slot) {
    if (slot.hold != kNoFile) calls.close(slot.hold);
    slot.hold = kNoFile;
}

Status Remove(const HostCalls& calls, PendingSlot& slot) {
    Status status = calls.removePending(slot.directory, slot.directoryName.c_str(), slot.entry);
    LetGo(calls, slot);
    return status;
}

}  // namespace

Status RoomForPendingFile(const std::string& entry) {
    if (entry.size() > kLongestEntry) return {Outcome::NameTooLong, 0};
    if (FreeSlot() == nullptr) return {Outcome::TooManyOpen, 0};
    return {};
}

void RegisterPendingFile(const Place& place, const std::string& entry, HostFile file) {
    // Never, once there was room: the file was not made.
    PendingSlot* slot = FreeSlot();
    if (slot == nullptr || !RoomForPendingFile(entry).ok()) return;
    CopyInto(slot->entry, entry);
    slot->directoryName = GoesByName(place) ? place.directoryName : std::string();
    slot->directory = place.directory;
    slot->hold = Calls().holdPastClose(file);
    slot->whole.store(true);
}

void ForgetPendingFile(const Place& place, const std::string& entry) {
    PendingSlot* slot = SlotOf(place, entry);
    if (slot != nullptr && Take(*slot)) LetGo(Calls(), *slot);
}

Status RemovePendingFile(const Place& place, const std::string& entry) {
    const HostCalls& calls = Calls();
    calls.holdInterrupts();
    PendingSlot* slot = SlotOf(place, entry);
    Status status = slot != nullptr && Take(*slot) ? Remove(calls, *slot) : Status{};
    calls.releaseInterrupts();
    return status;
}

void RemoveEveryPendingFile(const HostCalls& calls) {
    for (PendingSlot& slot : slots)
        if (Take(slot)) Remove(calls, slot);
}
