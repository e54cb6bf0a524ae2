#include "failing_host.h"

#include <algorithm>

namespace {

const BulletinCalls* base = nullptr;
FaultPlan* plan = nullptr;

// Logs the call, lets an interrupt arrive, and tells whether it fails, and how.
std::optional<HostError> Failing(Call call) {
    int made = static_cast<int>(std::count(plan->calls.begin(), plan->calls.end(), call));
    plan->calls.push_back(call);
    if (plan->interruptAt == call && made == 0) plan->interrupt();
    for (Fault& fault : plan->faults) {
        if (fault.call != call || made < fault.after || fault.times == 0) continue;
        if (fault.times > 0) --fault.times;
        return fault.error;
    }
    return std::nullopt;
}

Result<BulletinPlace> Locate(const std::string& name) {
    if (std::optional<HostError> error = Failing(Call::Locate))
        return BulletinFailure("create", name, *error);
    return base->locate(name);
}

FileIdentity Identify(const std::string& name) { return base->identify(name); }

FileIdentity IdentifyOpen(HostFile file) { return base->identifyOpen(file); }

HostError CreateBeside(const BulletinPlace& place, const std::string& newName,
                       NewFileAccess access, HostFile& file) {
    if (std::optional<HostError> error = Failing(Call::CreateBeside)) return *error;
    return base->createBeside(place, newName, access, file);
}

HostError OpenExisting(const BulletinPlace& place, HostFile& file) {
    if (std::optional<HostError> error = Failing(Call::OpenExisting)) return *error;
    return base->openExisting(place, file);
}

HostError OpenStream(const BulletinPlace& place, HostFile& file) {
    if (std::optional<HostError> error = Failing(Call::OpenStream)) return *error;
    return base->openStream(place, file);
}

HostError CarryAccess(HostFile old, HostFile made) {
    if (std::optional<HostError> error = Failing(Call::CarryAccess)) return *error;
    return base->carryAccess(old, made);
}

HostError Reserve(HostFile file, std::uint64_t length) {
    if (std::optional<HostError> error = Failing(Call::Reserve)) return *error;
    return base->reserve(file, length);
}

HostError Write(HostFile file, const char* bytes, std::size_t count, std::size_t& wrote) {
    if (std::optional<HostError> error = Failing(Call::Write)) {
        wrote = 0;
        return *error;
    }
    // A write that stores a byte at a time must still leave the whole page.
    if (plan->shortWrites) count = std::min<std::size_t>(count, 1);
    return base->write(file, bytes, count, wrote);
}

HostError ReadAt(HostFile file, std::uint64_t offset, char* bytes, std::size_t count,
                 std::size_t& got) {
    if (std::optional<HostError> error = Failing(Call::ReadAt)) {
        got = 0;
        return *error;
    }
    return base->readAt(file, offset, bytes, count, got);
}

HostError WriteAt(HostFile file, std::uint64_t offset, const char* bytes, std::size_t count,
                  std::size_t& wrote) {
    if (std::optional<HostError> error = Failing(Call::WriteAt)) {
        wrote = 0;
        return *error;
    }
    if (plan->shortWrites) count = std::min<std::size_t>(count, 1);
    return base->writeAt(file, offset, bytes, count, wrote);
}

HostError SetSize(HostFile file, std::uint64_t length) {
    if (std::optional<HostError> error = Failing(Call::SetSize)) return *error;
    return base->setSize(file, length);
}

HostError Sync(HostFile file) {
    if (std::optional<HostError> error = Failing(Call::Sync)) return *error;
    return base->sync(file);
}

// As a file system that reports a deferred write only now: the file is closed all the same.
HostError Close(HostFile file) {
    std::optional<HostError> error = Failing(Call::Close);
    HostError closed = base->close(file);
    return error ? *error : closed;
}

HostError PutInPlace(const BulletinPlace& place, const std::string& newName) {
    if (std::optional<HostError> error = Failing(Call::PutInPlace)) return *error;
    return base->putInPlace(place, newName);
}

HostError SyncDirectory(const BulletinPlace& place) {
    if (std::optional<HostError> error = Failing(Call::SyncDirectory)) return *error;
    return base->syncDirectory(place);
}

void ReleasePlace(BulletinPlace& place) { base->releasePlace(place); }
void HoldInterrupts() { base->holdInterrupts(); }
void ReleaseInterrupts() { base->releaseInterrupts(); }
void RegisterPending(const BulletinPlace& place, const std::string& newName) {
    base->registerPending(place, newName);
}
void ForgetPending() { base->forgetPending(); }
HostError RemovePending() {
    if (std::optional<HostError> error = Failing(Call::RemovePending)) {
        base->removePending();
        return *error;
    }
    return base->removePending();
}
void Pause(unsigned milliseconds) {
    plan->pauses.push_back(milliseconds);
    if (!plan->skipPauses) base->pause(milliseconds);
}

constexpr BulletinCalls kFailingCalls = {
    .locate = Locate,
    .identify = Identify,
    .identifyOpen = IdentifyOpen,
    .createBeside = CreateBeside,
    .openExisting = OpenExisting,
    .openStream = OpenStream,
    .carryAccess = CarryAccess,
    .reserve = Reserve,
    .write = Write,
    .readAt = ReadAt,
    .writeAt = WriteAt,
    .setSize = SetSize,
    .sync = Sync,
    .close = Close,
    .putInPlace = PutInPlace,
    .syncDirectory = SyncDirectory,
    .releasePlace = ReleasePlace,
    .holdInterrupts = HoldInterrupts,
    .releaseInterrupts = ReleaseInterrupts,
    .registerPending = RegisterPending,
    .forgetPending = ForgetPending,
    .removePending = RemovePending,
    .pause = Pause,
};

}  // namespace

const char* NameOf(Call call) {
    static const char* const kNames[] = {
        "locate", "createBeside", "openExisting", "openStream",    "carryAccess",   "reserve",
        "write",  "readAt",       "writeAt",      "setSize",       "sync",          "close",
        "putInPlace", "syncDirectory", "removePending"};
    return kNames[static_cast<int>(call)];
}

const BulletinCalls& FailingBulletinCalls(const BulletinCalls& wrapped, FaultPlan& faults) {
    base = &wrapped;
    plan = &faults;
    return kFailingCalls;
}
