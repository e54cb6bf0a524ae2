#include "failing_host.h"

#include <algorithm>

namespace {

const HostCalls* base = nullptr;
FaultPlan* plan = nullptr;

// Logs the call, lets an interrupt arrive, and tells whether it fails, and how.
std::optional<Status> Failing(Call call) {
    int made = static_cast<int>(std::count(plan->calls.begin(), plan->calls.end(), call));
    plan->calls.push_back(call);
    if (plan->interruptAt == call && made == plan->interruptAfter) plan->interrupt();
    for (Fault& fault : plan->faults) {
        if (fault.call != call || made < fault.after || fault.times == 0) continue;
        if (fault.times > 0) --fault.times;
        return fault.status;
    }
    return std::nullopt;
}

Located Locate(const std::string& name) {
    if (std::optional<Status> status = Failing(Call::Locate)) return {*status, {}, {}};
    return base->locate(name);
}

FileIdentity Identify(const std::string& name) { return base->identify(name); }
FileIdentity IdentifyOpen(HostFile file) { return base->identifyOpen(file); }
void AddMarks(HostFile directory, FileIdentity& identity) { base->addMarks(directory, identity); }
Status ListDirectory(const std::string& name, std::vector<std::string>& entries) {
    return base->listDirectory(name, entries);
}
std::string FullName(const std::string& name) { return base->fullName(name); }
NamedFile FileBehind(const std::string& name) { return base->fileBehind(name); }
FileIdentity IdentifyWithWhy(const std::string& name, Status& why) {
    return base->identifyWithWhy(name, why);
}
FileIdentity IdentifyUnfollowed(const std::string& name, Status& why) {
    return base->identifyUnfollowed(name, why);
}
bool IsListed(const std::string& name) { return base->isListed(name); }
// The walk's calls are the wrapped host's own: its `locate` walks with them unwrapped.
Status OpenWalkStart(bool fromRoot, HostFile& directory) {
    return base->openWalkStart(fromRoot, directory);
}
Status OpenEntry(HostFile directory, const std::string& entry, Looking how, HostFile& found) {
    return base->openEntry(directory, entry, how, found);
}
Status IdentifyEntry(HostFile directory, const std::string& entry, HostFile found,
                     FileIdentity& identity) {
    return base->identifyEntry(directory, entry, found, identity);
}
Status ReadLink(HostFile link, std::string& target) { return base->readLink(link, target); }
bool HoldsKernelLinks(HostFile directory) { return base->holdsKernelLinks(directory); }

Status OpenForReading(const Place& place, HostFile& file) {
    if (std::optional<Status> status = Failing(Call::OpenForReading)) return *status;
    return base->openForReading(place, file);
}

Status OpenExisting(const Place& place, HostFile& file) {
    if (std::optional<Status> status = Failing(Call::OpenExisting)) return *status;
    return base->openExisting(place, file);
}

Status OpenStream(const Place& place, HostFile& file) {
    if (std::optional<Status> status = Failing(Call::OpenStream)) return *status;
    return base->openStream(place, file);
}

Status CreateBeside(const Place& place, const std::string& newName, NewFileAccess access,
                    HostFile& file) {
    if (std::optional<Status> status = Failing(Call::CreateBeside)) return *status;
    return base->createBeside(place, newName, access, file);
}

Status CarryAccess(HostFile old, HostFile made) {
    if (std::optional<Status> status = Failing(Call::CarryAccess)) return *status;
    return base->carryAccess(old, made);
}

Status ReadAt(HostFile file, std::uint64_t offset, char* bytes, std::size_t count,
              std::size_t& got) {
    if (std::optional<Status> status = Failing(Call::ReadAt)) {
        got = 0;
        return *status;
    }
    return base->readAt(file, offset, bytes, count, got);
}

Status Write(HostFile file, const char* bytes, std::size_t count, std::size_t& wrote) {
    if (std::optional<Status> status = Failing(Call::Write)) {
        wrote = 0;
        return *status;
    }
    // A write that stores a byte at a time must still leave the whole page.
    if (plan->shortWrites) count = std::min<std::size_t>(count, 1);
    return base->write(file, bytes, count, wrote);
}

Status WriteAt(HostFile file, std::uint64_t offset, const char* bytes, std::size_t count,
               std::size_t& wrote) {
    if (std::optional<Status> status = Failing(Call::WriteAt)) {
        wrote = 0;
        return *status;
    }
    if (plan->shortWrites) count = std::min<std::size_t>(count, 1);
    return base->writeAt(file, offset, bytes, count, wrote);
}

Status WaitForRoom(HostFile file, unsigned milliseconds) {
    if (std::optional<Status> status = Failing(Call::WaitForRoom)) return *status;
    plan->roomWaited += milliseconds;
    return base->waitForRoom(file, milliseconds);
}

Status Reserve(HostFile file, std::uint64_t length) {
    if (std::optional<Status> status = Failing(Call::Reserve)) return *status;
    return base->reserve(file, length);
}

Status SetSize(HostFile file, std::uint64_t length) {
    if (std::optional<Status> status = Failing(Call::SetSize)) return *status;
    return base->setSize(file, length);
}

std::optional<std::uint64_t> SizeLimit() { return base->sizeLimit(); }

Status Sync(HostFile file) {
    if (std::optional<Status> status = Failing(Call::Sync)) return *status;
    return base->sync(file);
}

// As a file system that reports a deferred write only now: the file is closed all the same.
Status Close(HostFile file) {
    std::optional<Status> status = Failing(Call::Close);
    Status closed = base->close(file);
    return status ? *status : closed;
}

Status PutInPlace(const Place& place, const std::string& newName) {
    if (std::optional<Status> status = Failing(Call::PutInPlace)) return *status;
    return base->putInPlace(place, newName);
}

Status SyncDirectory(const Place& place) {
    if (std::optional<Status> status = Failing(Call::SyncDirectory)) return *status;
    return base->syncDirectory(place);
}

Status SyncFileSystem(const Place& place) {
    if (std::optional<Status> status = Failing(Call::SyncFileSystem)) return *status;
    return base->syncFileSystem(place);
}

Status RemoveUnheld(const Place& place, const std::string& entry) {
    if (std::optional<Status> status = Failing(Call::RemoveUnheld)) return *status;
    return base->removeUnheld(place, entry);
}

void HoldInterrupts() { base->holdInterrupts(); }
void ReleaseInterrupts() { base->releaseInterrupts(); }
HostFile HoldPastClose(HostFile file) { return base->holdPastClose(file); }

// A removal told to fail still lets the wrapped host remove the file, so that no case
// leaves one behind for the next.
Status RemovePending(HostFile directory, const char* directoryName, const char* entry) {
    if (std::optional<Status> status = Failing(Call::RemovePending)) {
        base->removePending(directory, directoryName, entry);
        return *status;
    }
    return base->removePending(directory, directoryName, entry);
}

Runner TheRunner() { return base->runner(); }
std::optional<UserEntry> FindUser(UserId user) { return base->findUser(user); }
std::vector<UserId> GroupUsers(std::uint32_t group) { return base->groupUsers(group); }

Status BecomeUser(const UserEntry& user) {
    if (std::optional<Status> status = Failing(Call::BecomeUser)) return *status;
    return base->becomeUser(user);
}

void Pause(unsigned milliseconds) {
    plan->pauses.push_back(milliseconds);
    if (!plan->skipPauses) base->pause(milliseconds);
}

std::uint64_t Bits() { return base->unpredictableBits(); }
std::string Describe(const Status& status) { return base->describe(status); }

HostCalls failing;

}  // namespace

const char* NameOf(Call call) {
    static const char* const kNames[] = {
        "locate",         "openForReading", "openExisting",  "openStream", "createBeside",
        "carryAccess",    "readAt",         "write",         "writeAt",    "reserve",
        "setSize",        "sync",           "close",         "putInPlace", "syncDirectory",
        "syncFileSystem", "removeUnheld",   "removePending", "becomeUser", "waitForRoom"};
    return kNames[static_cast<int>(call)];
}

namespace {

bool Offers(const HostCalls& host, Call call) {
    switch (call) {
        case Call::CarryAccess:
            return host.carryAccess != nullptr;
        case Call::SyncDirectory:
            return host.syncDirectory != nullptr;
        case Call::SyncFileSystem:
            return host.syncFileSystem != nullptr;
        case Call::BecomeUser:
            return host.becomeUser != nullptr;
        case Call::WaitForRoom:
            return host.waitForRoom != nullptr;
        default:
            return true;
    }
}

}  // namespace

std::optional<Call> CallNotOffered(const HostCalls& host, const FaultPlan& plan) {
    for (const Fault& fault : plan.faults)
        if (!Offers(host, fault.call)) return fault.call;
    return std::nullopt;
}

Fault Failing(Call call, Outcome outcome, int times, int after) {
    return {call, {outcome, 0}, times, after};
}

const HostCalls& FailingHostCalls(const HostCalls& wrapped, FaultPlan& faults) {
    base = &wrapped;
    plan = &faults;
    failing = {
        .facts = wrapped.facts,
        .locate = Locate,
        .identify = Identify,
        .identifyOpen = IdentifyOpen,
        .addMarks = AddMarks,
        .listDirectory = ListDirectory,
        .fullName = FullName,
        .fileBehind = FileBehind,
        .identifyWithWhy = IdentifyWithWhy,
        .identifyUnfollowed = IdentifyUnfollowed,
        .isListed = IsListed,
        .openWalkStart = OpenWalkStart,
        .openEntry = OpenEntry,
        .identifyEntry = IdentifyEntry,
        .readLink = ReadLink,
        .holdsKernelLinks = HoldsKernelLinks,
        .openForReading = OpenForReading,
        .openExisting = OpenExisting,
        .openStream = OpenStream,
        .createBeside = CreateBeside,
        .carryAccess = CarryAccess,
        .readAt = ReadAt,
        .write = Write,
        .writeAt = WriteAt,
        .waitForRoom = WaitForRoom,
        .reserve = Reserve,
        .setSize = SetSize,
        .sizeLimit = SizeLimit,
        .sync = Sync,
        .close = Close,
        .putInPlace = PutInPlace,
        .syncDirectory = SyncDirectory,
        .syncFileSystem = SyncFileSystem,
        .removeUnheld = RemoveUnheld,
        .holdInterrupts = HoldInterrupts,
        .releaseInterrupts = ReleaseInterrupts,
        .holdPastClose = HoldPastClose,
        .removePending = RemovePending,
        .runner = TheRunner,
        .findUser = FindUser,
        .groupUsers = GroupUsers,
        .becomeUser = BecomeUser,
        .pause = Pause,
        .unpredictableBits = Bits,
        .describe = Describe,
    };
    // A call the wrapped host does not have stays absent, so that the rules go on as they
    // would over that host.
    auto keepAbsent = [](auto& call, auto wrappedCall) {
        if (wrappedCall == nullptr) call = nullptr;
    };
    keepAbsent(failing.addMarks, wrapped.addMarks);
    keepAbsent(failing.fileBehind, wrapped.fileBehind);
    keepAbsent(failing.identifyWithWhy, wrapped.identifyWithWhy);
    keepAbsent(failing.identifyUnfollowed, wrapped.identifyUnfollowed);
    keepAbsent(failing.isListed, wrapped.isListed);
    keepAbsent(failing.openWalkStart, wrapped.openWalkStart);
    keepAbsent(failing.openEntry, wrapped.openEntry);
    keepAbsent(failing.identifyEntry, wrapped.identifyEntry);
    keepAbsent(failing.readLink, wrapped.readLink);
    keepAbsent(failing.holdsKernelLinks, wrapped.holdsKernelLinks);
    keepAbsent(failing.carryAccess, wrapped.carryAccess);
    keepAbsent(failing.waitForRoom, wrapped.waitForRoom);
    keepAbsent(failing.sizeLimit, wrapped.sizeLimit);
    keepAbsent(failing.syncDirectory, wrapped.syncDirectory);
    keepAbsent(failing.syncFileSystem, wrapped.syncFileSystem);
    keepAbsent(failing.findUser, wrapped.findUser);
    keepAbsent(failing.groupUsers, wrapped.groupUsers);
    keepAbsent(failing.becomeUser, wrapped.becomeUser);
    return failing;
}
