#include "fake_host.h"

#include <algorithm>
#include <map>
#include <memory>

#include "host_error_codes.h"

namespace {

struct FakeDisk {
    std::map<std::string, std::shared_ptr<FakeNode>> names;  // full names: "/pages/VANTLE.ANS"
    std::string pending;      // the new file an interrupt removes
    bool held = false;
    bool interruptWaiting = false;
};

FakeDisk disk;
std::uint64_t nextNumber = 1;

// What a handle has open, and where the next write goes.
struct OpenFile {
    std::shared_ptr<FakeNode> node;
    std::size_t at = 0;
};
std::map<HostFile, OpenFile> openFiles;
HostFile nextHandle = 3;

std::string Join(const std::string& directory, const std::string& entry) {
    return directory == "/" ? "/" + entry : directory + "/" + entry;
}

std::shared_ptr<FakeNode> Find(const std::string& name) {
    auto found = disk.names.find(name);
    return found == disk.names.end() ? nullptr : found->second;
}

FileIdentity IdentityOf(const std::shared_ptr<FakeNode>& node) {
    if (!node) return {};
    FileIdentity identity;
    identity.kind = node->kind;
    identity.known = true;
    identity.number = node->number;
    identity.size = node->bytes.size();
    identity.links = static_cast<std::uint32_t>(std::count_if(
        disk.names.begin(), disk.names.end(), [&](const auto& name) { return name.second == node; }));
    return identity;
}

HostFile Open(const std::shared_ptr<FakeNode>& node) {
    HostFile handle = nextHandle++;
    openFiles[handle] = {node, 0};
    return handle;
}

std::string DirectoryOf(const std::string& name) { return SplitName(name).directory; }

Result<BulletinPlace> Locate(const std::string& name) {
    NameParts parts = SplitName(name);
    std::shared_ptr<FakeNode> directory = Find(parts.directory);
    if (!directory || directory->kind != FileKind::Directory)
        return BulletinFailure("create", name, CodeFor(Condition::NotFound));
    BulletinPlace place;
    place.path = name;
    place.directoryName = parts.directory;
    place.entry = parts.entry;
    place.directoryIdentity = IdentityOf(directory);
    place.file = IdentityOf(Find(name));
    return place;
}

FileIdentity Identify(const std::string& name) { return IdentityOf(Find(name)); }

FileIdentity IdentifyOpen(HostFile file) { return IdentityOf(openFiles.at(file).node); }

HostError CreateBeside(const BulletinPlace& place, const std::string& newName, NewFileAccess,
                       HostFile& file) {
    std::string name = Join(place.directoryName, newName);
    if (Find(name)) return CodeFor(Condition::NameTaken);
    auto node = std::make_shared<FakeNode>();
    node->number = nextNumber++;
    disk.names[name] = node;
    file = Open(node);
    return 0;
}

HostError OpenExisting(const BulletinPlace& place, HostFile& file) {
    std::shared_ptr<FakeNode> node = Find(Join(place.directoryName, place.entry));
    if (!node) return CodeFor(Condition::NotFound);
    file = Open(node);
    return 0;
}

HostError OpenStream(const BulletinPlace& place, HostFile& file) {
    std::shared_ptr<FakeNode> node = Find(place.path);
    if (!node) return CodeFor(Condition::NotFound);
    file = Open(node);
    openFiles[file].at = node->bytes.size();
    return 0;
}

HostError CarryAccess(HostFile, HostFile) { return 0; }

// The fake's disk never fills: a test makes it full through the failing calls.
HostError Reserve(HostFile, std::uint64_t) { return 0; }

HostError Write(HostFile file, const char* bytes, std::size_t count, std::size_t& wrote) {
    OpenFile& open = openFiles.at(file);
    std::string& content = open.node->bytes;
    if (content.size() < open.at + count) content.resize(open.at + count);
    content.replace(open.at, count, bytes, count);
    open.at += count;
    wrote = count;
    return 0;
}

HostError ReadAt(HostFile file, std::uint64_t offset, char* bytes, std::size_t count,
                 std::size_t& got) {
    const std::string& content = openFiles.at(file).node->bytes;
    got = offset >= content.size() ? 0 : content.copy(bytes, count, offset);
    return 0;
}

HostError WriteAt(HostFile file, std::uint64_t offset, const char* bytes, std::size_t count,
                  std::size_t& wrote) {
    std::string& content = openFiles.at(file).node->bytes;
    if (content.size() < offset + count) content.resize(offset + count);
    content.replace(offset, count, bytes, count);
    wrote = count;
    return 0;
}

HostError SetSize(HostFile file, std::uint64_t length) {
    openFiles.at(file).node->bytes.resize(length);
    return 0;
}

HostError Sync(HostFile) { return 0; }

HostError Close(HostFile file) {
    openFiles.erase(file);
    return 0;
}

HostError PutInPlace(const BulletinPlace& place, const std::string& newName) {
    std::string made = Join(place.directoryName, newName);
    std::shared_ptr<FakeNode> node = Find(made);
    if (!node) return CodeFor(Condition::NotFound);
    disk.names[Join(place.directoryName, place.entry)] = node;
    disk.names.erase(made);
    return 0;
}

HostError SyncDirectory(const BulletinPlace&) { return 0; }

void ReleasePlace(BulletinPlace&) {}

HostError RemovePending() {
    if (!disk.pending.empty()) disk.names.erase(disk.pending);
    disk.pending.clear();
    return 0;
}

void Deliver() {
    disk.interruptWaiting = false;
    RemovePending();
    throw FakeInterrupt{};
}

void HoldInterrupts() { disk.held = true; }

void ReleaseInterrupts() {
    disk.held = false;
    if (disk.interruptWaiting) Deliver();
}

void RegisterPending(const BulletinPlace& place, const std::string& newName) {
    disk.pending = Join(place.directoryName, newName);
}

void ForgetPending() { disk.pending.clear(); }

void Pause(unsigned) {}

constexpr BulletinCalls kFakeCalls = {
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

std::size_t FakeOpenFiles() { return openFiles.size(); }

void ResetFakeDisk() {
    disk = FakeDisk{};
    openFiles.clear();
    FakeDirectory("/");
}

void FakeDirectory(const std::string& name) { FakeFile(name, "", FileKind::Directory); }

void FakeFile(const std::string& name, const std::string& bytes, FileKind kind) {
    auto node = std::make_shared<FakeNode>();
    node->kind = kind;
    node->number = nextNumber++;
    node->bytes = bytes;
    disk.names[name] = node;
}

void FakeLink(const std::string& existing, const std::string& name) {
    disk.names[name] = disk.names.at(existing);
}

std::string FakeBytes(const std::string& name) {
    std::shared_ptr<FakeNode> node = Find(name);
    return node ? node->bytes : "(none)";
}

std::vector<std::string> FakeEntries(const std::string& directory) {
    std::vector<std::string> entries;
    for (const auto& [name, node] : disk.names)
        if (name != directory && DirectoryOf(name) == directory)
            entries.push_back(SplitName(name).entry);
    return entries;
}

const BulletinCalls& FakeBulletinCalls() { return kFakeCalls; }

void InterruptFake() {
    if (disk.held)
        disk.interruptWaiting = true;
    else
        Deliver();
}
