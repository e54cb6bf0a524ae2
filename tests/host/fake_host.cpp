#include "fake_host.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

#include "host/pending_files.h"

namespace {

struct FakeNode {
    FileKind kind = FileKind::Regular;
    std::uint64_t number = 0;
    std::string bytes;  // a link's target
    std::uint64_t modified = 0;  // its last write, and its last change of any kind
    std::uint64_t changed = 0;
    UserId owner = 0;
    std::uint32_t group = 0;
    bool readOnly = false;
    bool appendOnly = false;
    bool othersMayAdd = false;
    bool othersMayRemove = false;
    bool writersUnknown = false;
    int holders = 0;  // handles that lock it, as a run still writing it holds it
    // The board at work on it: the next reads that each change it, and how; the next opens
    // to read it that its sharing refuses; whether another file takes its name once found.
    int changingReads = 0;
    FakeChange change = FakeChange::Size;
    int refusedOpens = 0;
    bool swappedOnOpen = false;
};
using Node = std::shared_ptr<FakeNode>;

constexpr char kBoard[] = "/board";
std::string currentDirectory = kBoard;

struct FakeDisk {
    FakeSystem system = FakeSystem::Posix;
    std::map<std::string, Node> names;  // full names: "/board/AFILES/VANTLE.ANS"
    Runner runner;
    std::optional<UserEntry> became;
    std::map<UserId, UserEntry> users;
    bool held = false;
    bool interruptWaiting = false;
    Outcome directorySync = Outcome::Done;
    Outcome fileSystemSync = Outcome::Done;
    std::optional<std::uint64_t> sizeLimit;
    // What streams take: all they are given, or this many bytes more, and then this many
    // more each time the run has waited `refill` milliseconds for room.
    std::optional<std::size_t> streamRoom;
    std::size_t streamTakes = 0;
    unsigned refill = 0, waitedForRoom = 0;
    std::uint64_t nextNumber = 1;
    std::uint64_t bits = 0x5eed;
};

FakeDisk disk;

// What a handle has open, where the next write goes, and whether it locks the file.
struct OpenFile {
    Node node;
    std::size_t at = 0;
    bool holds = false;
};
std::map<HostFile, OpenFile> openFiles;
HostFile nextHandle = 3;

Status Fails(Outcome outcome) { return {outcome, 0}; }

std::string Join(const std::string& directory, const std::string& entry) {
    return directory == "/" ? "/" + entry : directory + "/" + entry;
}

std::string Full(const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    // The system's own namespaces are full names already, where DOS's names are kept.
    if (disk.system == FakeSystem::Dos && name.rfind("\\\\", 0) == 0) return name;
    if (name.empty() || name == ".") return currentDirectory;
    return Join(currentDirectory, name);
}

std::string DirectoryOf(const std::string& full) {
    std::string::size_type slash = full.rfind('/');
    return slash == 0 ? "/" : full.substr(0, slash);
}

Node Find(const std::string& full) {
    auto found = disk.names.find(full);
    return found == disk.names.end() ? nullptr : found->second;
}

FileIdentity IdentityOf(const Node& node) {
    if (!node) return {};
    FileIdentity identity;
    identity.kind = node->kind;
    identity.known = true;
    identity.device = 1;
    identity.number = node->number;
    identity.size = node->kind == FileKind::Link ? 0 : node->bytes.size();
    identity.modified = node->modified;
    identity.changed = node->changed;
    identity.links = static_cast<std::uint32_t>(std::count_if(
        disk.names.begin(), disk.names.end(), [&](const auto& name) { return name.second == node; }));
    identity.ownerKnown = true;
    identity.owner = node->owner;
    identity.group = node->group;
    identity.readOnly = node->readOnly;
    identity.appendOnly = node->appendOnly;
    if (node->othersMayAdd) identity.writers = {{Grant::To::Everyone, 0, node->othersMayRemove}};
    identity.writersUnknown = node->writersUnknown;
    return identity;
}

Node Make(FileKind kind, const std::string& bytes, const FakeMarks& marks) {
    auto node = std::make_shared<FakeNode>();
    node->kind = kind;
    node->number = disk.nextNumber++;
    node->bytes = bytes;
    node->owner = marks.owner.value_or(disk.runner.user);
    node->group = marks.group;
    node->readOnly = marks.readOnly;
    node->appendOnly = marks.appendOnly;
    node->othersMayAdd = marks.othersMayAdd;
    node->othersMayRemove = marks.othersMayRemove;
    node->writersUnknown = marks.writersUnknown;
    return node;
}

std::deque<std::string> Components(const std::string& path) {
    std::deque<std::string> parts;
    std::string::size_type at = 0;
    while (at <= path.size()) {
        std::string::size_type slash = std::min(path.find('/', at), path.size());
        if (slash > at) parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return parts;
}

// Walks a full name from the root, links followed, noting each directory passed and link
// followed as the way.
Located Walk(const std::string& name) {
    Located located;
    Place& place = located.place;
    std::deque<std::string> left = Components(Full(name));
    std::string at = "/";
    int links = 0;
    while (!left.empty()) {
        std::string part = left.front();
        left.pop_front();
        bool last = left.empty();
        if (part == ".") continue;
        if (part == "..") {
            at = DirectoryOf(at);
            continue;
        }
        std::string here = Join(at, part);
        Node node = Find(here);
        if (!node && last) {
            place.directoryName = at;
            place.entry = part;
            break;
        }
        if (!node) {
            // As a host that reads the way from the name, the missing directory is a step.
            place.way.push_back({here, {}, at, IdentityOf(Find(at)), false});
            located.status = Fails(Outcome::NoPath);
            return located;
        }
        if (node->kind == FileKind::Link) {
            place.way.push_back({here, IdentityOf(node), at, IdentityOf(Find(at)), false});
            if (++links > 40) {
                located.status = Fails(Outcome::Other);
                return located;
            }
            std::deque<std::string> target = Components(node->bytes);
            left.insert(left.begin(), target.begin(), target.end());
            if (!node->bytes.empty() && node->bytes[0] == '/') at = "/";
            continue;
        }
        if (last) {
            place.directoryName = at;
            place.entry = part;
            place.file = IdentityOf(node);
            break;
        }
        if (node->kind != FileKind::Directory) {
            located.status = Fails(Outcome::NoPath);
            return located;
        }
        place.way.push_back({here, IdentityOf(node), at, IdentityOf(Find(at)), false});
        at = here;
    }
    if (place.entry.empty()) {  // the root itself
        place.directoryName = "/";
        place.file = IdentityOf(Find("/"));
    }
    place.path = Join(place.directoryName, place.entry);
    place.directoryIdentity = IdentityOf(Find(place.directoryName));
    if (!place.way.empty() && IsSameFile(place.way.back().entry, place.directoryIdentity))
        place.way.back().last = true;
    return located;
}

HostFile Open(const Node& node, bool holds = false) {
    HostFile handle = nextHandle++;
    openFiles[handle] = {node, 0, holds};
    if (holds) ++node->holders;
    return handle;
}

Located Locate(const std::string& name) { return Walk(name); }

FileIdentity Identify(const std::string& name) {
    Located located = Walk(name);
    return located.status.ok() ? located.place.file : FileIdentity{};
}

FileIdentity IdentifyOpen(HostFile file) { return IdentityOf(openFiles.at(file).node); }

Status ListDirectory(const std::string& name, std::vector<std::string>& entries) {
    Located located = Walk(name);
    if (!located.status.ok()) return located.status;
    if (located.place.file.kind == FileKind::Missing) return Fails(Outcome::Missing);
    if (located.place.file.kind != FileKind::Directory) return Fails(Outcome::NoPath);
    entries = FakeEntries(located.place.path);
    return {};
}

std::string FullName(const std::string& name) { return Full(name); }

Status OpenFound(const Place& place, HostFile& file) {
    Node node = Find(place.path);
    if (!node) return Fails(Outcome::Missing);
    if (node->refusedOpens > 0) {
        --node->refusedOpens;
        return Fails(Outcome::InUse);
    }
    if (node->swappedOnOpen) {
        node = disk.names[place.path] = Make(node->kind, node->bytes, {node->owner, node->group});
    }
    file = Open(node);
    return {};
}

Status OpenExisting(const Place& place, HostFile& file) {
    Node node = Find(place.path);
    if (node && node->readOnly) return Fails(Outcome::Refused);
    return OpenFound(place, file);
}

Status OpenStream(const Place& place, HostFile& file) {
    Status status = OpenFound(place, file);
    if (status.ok()) openFiles[file].at = openFiles[file].node->bytes.size();
    return status;
}

Status CreateBeside(const Place& place, const std::string& newName, NewFileAccess,
                    HostFile& file) {
    std::string name = Join(place.directoryName, newName);
    if (Find(name)) return Fails(Outcome::NameTaken);
    Node node = Make(FileKind::Regular, "", {});
    disk.names[name] = node;
    file = Open(node, true);
    return {};
}

Status CarryAccess(HostFile, HostFile) { return {}; }

// The board's write while a read is under way, seen after the read: in one mark alone, as
// a file system with coarse times, or none for the last change, may show it.
void WriteMeanwhile(FakeNode& node) {
    if (node.changingReads == 0) return;
    --node.changingReads;
    if (node.change == FakeChange::Size) node.bytes += '+';
    if (node.change == FakeChange::Modified) ++node.modified;
    if (node.change == FakeChange::Changed) ++node.changed;
}

Status ReadAt(HostFile file, std::uint64_t offset, char* bytes, std::size_t count,
              std::size_t& got) {
    FakeNode& node = *openFiles.at(file).node;
    got = offset >= node.bytes.size() ? 0 : node.bytes.copy(bytes, count, offset);
    WriteMeanwhile(node);
    return {};
}

void Store(const Node& node, std::uint64_t offset, const char* bytes, std::size_t count) {
    std::string& content = node->bytes;
    if (content.size() < offset + count) content.resize(offset + count);
    content.replace(offset, count, bytes, count);
    ++node->modified;
    ++node->changed;
}

Status Write(HostFile file, const char* bytes, std::size_t count, std::size_t& wrote) {
    OpenFile& open = openFiles.at(file);
    if (open.node->kind == FileKind::Stream && disk.streamRoom) {
        count = std::min(count, *disk.streamRoom);
        *disk.streamRoom -= count;
        if (count == 0) {
            wrote = 0;
            return Fails(Outcome::WouldBlock);
        }
    }
    Store(open.node, open.at, bytes, count);
    open.at += count;
    wrote = count;
    return {};
}

Status WriteAt(HostFile file, std::uint64_t offset, const char* bytes, std::size_t count,
               std::size_t& wrote) {
    Store(openFiles.at(file).node, offset, bytes, count);
    wrote = count;
    return {};
}

// A full stream has room again when a test lets it, or once the run has waited its refill.
Status WaitForRoom(HostFile, unsigned milliseconds) {
    if (disk.streamRoom && *disk.streamRoom == 0 && disk.refill > 0) {
        disk.waitedForRoom += milliseconds;
        if (disk.waitedForRoom >= disk.refill) {
            disk.waitedForRoom = 0;
            disk.streamRoom = disk.streamTakes;
        }
    }
    return Fails(disk.streamRoom && *disk.streamRoom == 0 ? Outcome::WouldBlock : Outcome::Done);
}

// The fake's disk never fills: a test makes it full through the failing calls.
Status Reserve(HostFile, std::uint64_t) { return {}; }

Status SetSize(HostFile file, std::uint64_t length) {
    Node& node = openFiles.at(file).node;
    node->bytes.resize(length);
    ++node->modified;
    ++node->changed;
    return {};
}

std::optional<std::uint64_t> SizeLimit() { return disk.sizeLimit; }

Status Sync(HostFile) { return {}; }

Status Close(HostFile file) {
    auto open = openFiles.find(file);
    if (open != openFiles.end() && open->second.holds) --open->second.node->holders;
    openFiles.erase(file);
    return {};
}

// An append-only directory takes new entries, as Linux's does, but lets none go or move.
bool AppendOnly(const std::string& directory) {
    Node node = Find(directory);
    return node && node->appendOnly;
}

Status PutInPlace(const Place& place, const std::string& newName) {
    std::string made = Join(place.directoryName, newName);
    Node node = Find(made);
    if (!node) return Fails(Outcome::Missing);
    if (AppendOnly(place.directoryName)) return Fails(Outcome::NotPermitted);
    disk.names[place.path] = node;
    disk.names.erase(made);
    return {};
}

Status SyncDirectory(const Place&) { return Fails(disk.directorySync); }

Status SyncFileSystem(const Place&) { return Fails(disk.fileSystemSync); }

Status RemoveUnheld(const Place& place, const std::string& entry) {
    std::string name = Join(place.directoryName, entry);
    Node node = Find(name);
    if (!node) return Fails(Outcome::Missing);
    if (node->holders > 0) return Fails(Outcome::InUse);
    if (node->kind != FileKind::Regular) return Fails(Outcome::Unsupported);
    if (AppendOnly(place.directoryName)) return Fails(Outcome::NotPermitted);
    disk.names.erase(name);
    return {};
}

// A second handle that locks the file as the first does, as a POSIX host's duplicate.
HostFile HoldPastClose(HostFile file) { return Open(openFiles.at(file).node, true); }

// The fake goes by names: its places hold no directory open.
Status RemovePending(HostFile, const char* directoryName, const char* entry) {
    std::string name = Join(directoryName, entry);
    if (!Find(name)) return Fails(Outcome::Missing);
    if (AppendOnly(directoryName)) return Fails(Outcome::NotPermitted);
    disk.names.erase(name);
    return {};
}

// As a host's handler does, with the fake's own calls, whatever a test put in their place.
void Deliver() {
    disk.interruptWaiting = false;
    RemoveEveryPendingFile(FakeHostCalls());
    throw FakeInterrupt{};
}

void HoldInterrupts() { disk.held = true; }

void ReleaseInterrupts() {
    disk.held = false;
    if (disk.interruptWaiting) Deliver();
}

Runner TheRunner() { return disk.runner; }

std::optional<UserEntry> FindUser(UserId user) {
    auto found = disk.users.find(user);
    if (found == disk.users.end()) return std::nullopt;
    return found->second;
}

Status BecomeUser(const UserEntry& user) {
    disk.became = user;
    disk.runner = FakeUser(user.user);
    disk.runner.tookIdentity = true;
    return {};
}

void Pause(unsigned) {}

std::uint64_t Bits() { return disk.bits = disk.bits * 6364136223846793005u + 1442695040888963407u; }

std::string Describe(const Status& status) {
    return "fake outcome " + std::to_string(static_cast<int>(status.outcome));
}

// The fake host finds a whole name at once (Walk): it walks none an entry at a time, and
// asks nothing of a name's file behind it or its entry.
NamedFile NoFileBehind(const std::string&) { return {Fails(Outcome::Unsupported), false, {}, {}}; }
FileIdentity NotLookedAt(const std::string&, Status& why) {
    why = Fails(Outcome::Unsupported);
    return {};
}
bool NotListed(const std::string&) { return false; }
Status NoWalkStart(bool, HostFile& directory) {
    directory = kNoFile;
    return Fails(Outcome::Unsupported);
}
Status NoEntry(HostFile, const std::string&, Looking, HostFile& found) {
    found = kNoFile;
    return Fails(Outcome::Unsupported);
}
Status NoEntryIdentity(HostFile, const std::string&, HostFile, FileIdentity&) {
    return Fails(Outcome::Unsupported);
}
Status NoLink(HostFile, std::string&) { return Fails(Outcome::Unsupported); }
bool NoKernelLinks(HostFile) { return false; }

// Its own walk knows no limits on a name.
constexpr HostFacts kPosixFacts = {"/", false, false, false, false, 0, 0, {}};
constexpr HostFacts kDosFacts = {"/", false, false, false, true, 0, 0, {}};

HostCalls MakeCalls(const HostFacts& facts) {
    return {
        .facts = facts,
        .locate = Locate,
        .identify = Identify,
        .identifyOpen = IdentifyOpen,
        .listDirectory = ListDirectory,
        .fullName = FullName,
        .fileBehind = NoFileBehind,
        .identifyWithWhy = NotLookedAt,
        .identifyUnfollowed = NotLookedAt,
        .isListed = NotListed,
        .openWalkStart = NoWalkStart,
        .openEntry = NoEntry,
        .identifyEntry = NoEntryIdentity,
        .readLink = NoLink,
        .holdsKernelLinks = NoKernelLinks,
        .openForReading = OpenFound,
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
        .becomeUser = BecomeUser,
        .pause = Pause,
        .unpredictableBits = Bits,
        .describe = Describe,
    };
}

const HostCalls kPosixCalls = MakeCalls(kPosixFacts);
const HostCalls kDosCalls = MakeCalls(kDosFacts);

}  // namespace

Runner FakeRoot() { return {kRootUser, true, true, true, false, "root"}; }
Runner FakeElevated() { return {kRootUser, true, false, false, false, "an elevated administrator"}; }
Runner FakeUser(UserId user) { return {user, false, false, false, false, "user"}; }

void ResetFakeDisk(FakeSystem system) {
    disk = FakeDisk{};
    disk.system = system;
    disk.runner = FakeUser();
    currentDirectory = kBoard;
    openFiles.clear();
    FakeDirectory("/", {kRootUser});
    FakeDirectory(kBoard);
}

void FakeRunAs(const Runner& runner) { disk.runner = runner; }

void FakeCurrentDirectory(const std::string& name) { currentDirectory = name; }

std::optional<UserEntry> FakeBecame() { return disk.became; }

void FakeKnownUser(const UserEntry& user) { disk.users[user.user] = user; }

std::size_t FakeOpenFiles() { return openFiles.size(); }

namespace {

// The directories above a name that are not there yet.
void MakeParents(const std::string& full) {
    for (std::string parent = DirectoryOf(full); parent != "/" && !Find(parent);
         parent = DirectoryOf(parent))
        disk.names[parent] = Make(FileKind::Directory, "", {});
}

}  // namespace

void FakeDirectory(const std::string& name, const FakeMarks& marks) {
    if (Full(name) != "/") MakeParents(Full(name));
    disk.names[Full(name)] = Make(FileKind::Directory, "", marks);
}

void FakeFile(const std::string& name, const std::string& bytes, FileKind kind,
              const FakeMarks& marks) {
    MakeParents(Full(name));
    disk.names[Full(name)] = Make(kind, bytes, marks);
}

void FakeLink(const std::string& existing, const std::string& name) {
    disk.names[Full(name)] = disk.names.at(Full(existing));
}

void FakeSymbolicLink(const std::string& target, const std::string& name, const FakeMarks& marks) {
    disk.names[Full(name)] = Make(FileKind::Link, target, marks);
}

void FakeRename(const std::string& from, const std::string& to) {
    Node node = disk.names.at(Full(from));
    disk.names.erase(Full(from));
    disk.names[Full(to)] = node;
}

std::string FakeBytes(const std::string& name) {
    Node node = Find(Full(name));
    return node ? node->bytes : "(none)";
}

std::vector<std::string> FakeEntries(const std::string& directory) {
    std::string full = Full(directory);
    std::vector<std::string> entries;
    for (const auto& [name, node] : disk.names)
        if (name != full && name != "/" && DirectoryOf(name) == full)
            entries.push_back(name.substr(full == "/" ? 1 : full.size() + 1));
    return entries;
}

// By a handle of another run's that this one never sees closed.
void FakeHeld(const std::string& name) { ++Find(Full(name))->holders; }

void FakeWritesWhileRead(const std::string& name, int readings, FakeChange change) {
    Node node = Find(Full(name));
    node->changingReads = readings;
    node->change = change;
}

void FakeHeldForReading(const std::string& name, int opens) {
    Find(Full(name))->refusedOpens = opens;
}

void FakeSwappedOnOpen(const std::string& name) { Find(Full(name))->swappedOnOpen = true; }

void FakeSyncs(Outcome directory, Outcome fileSystem) {
    disk.directorySync = directory;
    disk.fileSystemSync = fileSystem;
}

void FakeSizeLimit(std::optional<std::uint64_t> limit) { disk.sizeLimit = limit; }

void FakeStreamFull(bool full) { FakeStreamTakes(full ? std::optional<std::size_t>(0) : std::nullopt); }

void FakeStreamTakes(std::optional<std::size_t> bytes, unsigned refill) {
    disk.streamRoom = bytes;
    disk.streamTakes = bytes.value_or(0);
    disk.refill = refill;
    disk.waitedForRoom = 0;
}

const HostCalls& FakeHostCalls() {
    return disk.system == FakeSystem::Dos ? kDosCalls : kPosixCalls;
}

void InterruptFake() {
    if (disk.held)
        disk.interruptWaiting = true;
    else
        Deliver();
}
