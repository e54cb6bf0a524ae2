// How each page reaches its name, the same on every host: the ways of writing it, the order
// of the steps, several pages put in place together, and what a failure leaves. Only the
// calls are the host's (host_calls.h).
#include "host/bulletin_file.h"

#include <initializer_list>
#include <vector>

#include "data/board_text.h"
#include "host/dos_names.h"
#include "host/file_failure.h"
#include "host/held_file_pauses.h"
#include "host/host_calls.h"
#include "host/pending_files.h"
#include "host/rights.h"
#include "host/writers.h"

namespace {

// How the page reaches its name.
enum class BulletinWay {
    Replace,  // a new file beside the name, put in its place once complete
    InPlace,  // written into the old bulletin, which a new file could not stand in for
    Direct,   // a terminal, pipe or device: nothing can be put in its place
};

struct Bulletin {
    std::string name;  // as given, for reports
    Place place;
    BulletinWay way = BulletinWay::Replace;
    HostFile file = kNoFile;          // where the page is written
    std::string newName;              // the new file beside the old one, while there is one
    std::optional<Failure> leftOver;  // a new file that could not be removed
    bool today = false;               // today's page is in place
    bool renamed = false;             // by putting its new file in the old one's place
};

// The run's bulletins, in the order they were named.
std::vector<Bulletin> bulletins;

// The new file's name: ".vantle-" and six letters or digits, short whatever the bulletin's
// own name is, and hidden where dot-names are.
constexpr char kNewNamePrefix[] = ".vantle-";
constexpr int kNewNameSymbols = 6;
constexpr char kSymbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr unsigned kSymbolCount = sizeof kSymbols - 1;
// A name that is taken is tried again under another, so often that only a directory
// that refuses every name stops the run.
constexpr int kNameTries = 100;

// An old bulletin written in place is kept in memory meanwhile, to be put back if the new
// page cannot be finished; a larger one is refused instead.
constexpr std::uint64_t kLargestInPlace = 1 << 20;

Failure Fail(const char* operation, const Bulletin& file, Status status) {
    return FileFailure(operation, file.name, status, Direction::Writing);
}

bool IsOneOf(const Status& status, std::initializer_list<Outcome> outcomes) {
    for (Outcome outcome : outcomes)
        if (status.is(outcome)) return true;
    return false;
}

// A directory that takes no new file: the old one is written in place. One where a file
// cannot be made at all, though the bulletin is there, is such a directory too: the
// kernel's own, such as the /proc/self/fd that /dev/stdout leads through.
bool RefusesNewFiles(const Status& status) {
    return IsOneOf(
        status, {Outcome::Refused, Outcome::NotPermitted, Outcome::ReadOnlyDisk, Outcome::Missing});
}

// Putting in place that can never work here: a bulletin mounted on its own, another
// user's in a sticky directory, or one on another file system.
bool ReplaceRefused(const Status& status) {
    return IsOneOf(status, {Outcome::Busy, Outcome::NotPermitted, Outcome::CrossDevice});
}

Failure Refusal(const Bulletin& file, const std::string& why) {
    return {ErrorNumber::AccessDenied, "create " + file.name + ": " + why};
}

std::string MakeNewName() {
    std::uint64_t bits = Calls().unpredictableBits();
    std::string name = kNewNamePrefix;
    for (int i = 0; i < kNewNameSymbols; ++i, bits /= kSymbolCount)
        name += kSymbols[bits % kSymbolCount];
    return name;
}

// A host without the call gives the new file the old one's access as it puts it in place.
Status CarryAccess(HostFile old, HostFile made) {
    return Calls().carryAccess != nullptr ? Calls().carryAccess(old, made) : Status{};
}

void CloseQuietly(HostFile file) {
    if (file != kNoFile) Calls().close(file);
}

// Creates the new file beside the bulletin and registers it with interrupts held, so that
// none can come between the two and leave the file behind; or what refused it. A file that
// could not be registered is never made.
Status CreateNewFile(Bulletin& file, NewFileAccess access) {
    // A directory whose entries can never be renamed or removed would keep every night's
    // new file: it takes none.
    const FileIdentity& directory = file.place.directoryIdentity;
    if (directory.appendOnly || directory.immutable) return {Outcome::NotPermitted, 0};
    Status status;
    for (int tries = 0; tries < kNameTries; ++tries) {
        std::string name = MakeNewName();
        Calls().holdInterrupts();
        status = RoomForPendingFile(name);
        if (status.ok()) status = Calls().createBeside(file.place, name, access, file.file);
        if (status.ok()) {
            RegisterPendingFile(file.place, name, file.file);
            file.newName = name;
        }
        Calls().releaseInterrupts();
        if (!status.is(Outcome::NameTaken)) return status;
    }
    return status;
}

// The new file's name for a report: beside the bulletin, in its directory.
std::string NewFilePath(const Bulletin& file) {
    return JoinName(file.place.directoryName, file.newName);
}

bool IsOneOfOurs(const std::string& entry) {
    for (const Bulletin& other : bulletins)
        if (other.newName == entry) return true;
    return false;
}

// A file of another user's is left alone, even by a run that could remove it: that user's
// own next run sweeps it. So is one that cannot be looked at.
bool IsTheRunUsers(const Bulletin& file, const std::string& entry) {
    FileIdentity leftover = Calls().identify(JoinName(file.place.directoryName, entry));
    return leftover.known && (!leftover.ownerKnown || leftover.owner == Calls().runner().user);
}

// New files that runs ended by force left beside the bulletin: every one of the run's user
// that no run still holds goes, now that this run has its own. A run that may remove any
// file sweeps nothing where others may put files: what it looked at could be another
// user's by the time it is removed.
void SweepLeftovers(const Bulletin& file) {
    if (Calls().runner().overridesAccess && OthersMayAdd(file.place.directoryIdentity)) return;
    std::vector<std::string> entries;
    if (!Calls().listDirectory(file.place.directoryName, entries).ok()) return;
    for (const std::string& entry : entries)
        if (entry != file.newName && IsNewBulletinName(entry) && !IsOneOfOurs(entry) &&
            IsTheRunUsers(file, entry))
            Calls().removeUnheld(file.place, entry);
}

// Removes the new file; one that will not go is named in the report at the end.
void RemoveNewFile(Bulletin& file) {
    if (file.newName.empty()) return;
    if (Status status = RemovePendingFile(file.place, file.newName); !status.ok())
        file.leftOver = FileFailure("remove", NewFilePath(file), status, Direction::Writing);
    file.newName.clear();
}

void DropNewFile(Bulletin& file) {
    CloseQuietly(file.file);
    file.file = kNoFile;
    RemoveNewFile(file);
}

// From here the page goes into the old bulletin itself, open as `old`, or, when it could
// not be opened, the run stops with why.
std::optional<Failure> WriteInPlace(Bulletin& file, HostFile old, Status notOpened) {
    if (old == kNoFile) return Fail("create", file, notOpened);
    if (std::optional<Failure> refusal = RefuseOthersFile(file.place, file.name)) {
        Calls().close(old);
        return refusal;
    }
    file.way = BulletinWay::InPlace;
    file.file = old;
    return std::nullopt;
}

// What was opened must be what was found and checked: a name can change in between.
bool StillTheFileFound(const Bulletin& file, HostFile opened) {
    FileIdentity identity = Calls().identifyOpen(opened);
    if (identity.kind != file.place.file.kind) return false;
    // A console or device the host cannot tell apart is known by its kind alone.
    return !file.place.file.known || IsSameFile(identity, file.place.file);
}

Failure Swapped(const Bulletin& file, const char* operation) {
    return {ErrorNumber::AccessDenied,
            std::string(operation) + " " + file.name + ": another file took its place meanwhile"};
}

// The board finds its files whatever their case, so a file in a board file's directory
// under its name in another case would be found in its place.
bool TakesThePlaceOf(const Place& place, const std::string& boardFile) {
    NameParts board = SplitName(boardFile);
    return SameIgnoringCase(board.entry, place.entry) &&
           IsSameFile(Calls().identify(board.directory), place.directoryIdentity);
}

std::optional<Failure> RefuseBoardFiles(const Bulletin& file,
                                        const std::vector<std::string>& boardFiles) {
    for (const std::string& boardFile : boardFiles)
        if (IsSameFile(Calls().identify(boardFile), file.place.file) ||
            TakesThePlaceOf(file.place, boardFile))
            return Refusal(file, "is the board's own " + boardFile);
    return std::nullopt;
}

// An existing bulletin: a new file is made beside it when that can stand in for it
// completely, otherwise the page will be written into the old file.
std::optional<Failure> PrepareReplacement(Bulletin& file) {
    // An old bulletin that may not be written stays untouched and stops the run; one that
    // another program holds may still be replaced once it lets go.
    if (file.place.file.readOnly)
        return Refusal(file, "Is read-only (its read-only attribute is set)");
    HostFile old = kNoFile;
    Status notOpened = Calls().openExisting(file.place, old);
    if (!notOpened.ok() && !notOpened.is(Outcome::InUse)) return Fail("create", file, notOpened);
    if (old != kNoFile && !StillTheFileFound(file, old)) {
        Calls().close(old);
        return Swapped(file, "create");
    }
    // Its other names would keep showing yesterday's page.
    if (file.place.file.links > 1) return WriteInPlace(file, old, notOpened);
    Status made = CreateNewFile(file, NewFileAccess::Private);
    if (!made.ok() && !RefusesNewFiles(made)) {
        CloseQuietly(old);
        return Fail("create", file, made);
    }
    // An old file that another program holds is not opened, and its access is not carried
    // here: a host whose programs hold files carries it as it puts the page in place.
    if (made.ok() && (old == kNoFile || CarryAccess(old, file.file).ok())) {
        CloseQuietly(old);
        SweepLeftovers(file);
        return std::nullopt;
    }
    if (made.ok()) DropNewFile(file);
    return WriteInPlace(file, old, notOpened);
}

std::optional<Failure> OpenStream(Bulletin& file) {
    file.way = BulletinWay::Direct;
    if (Status status = Calls().openStream(file.place, file.file); !status.ok())
        return Fail("create", file, status);
    if (!StillTheFileFound(file, file.file)) return Swapped(file, "create");
    return std::nullopt;
}

// Names a host keeps for its devices and for streams inside a file: never a bulletin,
// wherever they stand. NUL alone is where a page is thrown away, as a sysop trying the
// program expects.
std::optional<Failure> RefuseReservedName(const Bulletin& file) {
    if (!Calls().facts.reservedNames || IsBareNul(file.name)) return std::nullopt;
    if (LeadsToADevice(file.name, Calls().fullName(file.name)))
        return Refusal(file, "names a device");
    if (NamesAStream(file.name))
        return Refusal(file, "names a stream inside a file, which a board cannot show");
    return std::nullopt;
}

// ... and a link that leads to such a name.
std::optional<Failure> RefuseDeviceBehind(const Bulletin& file) {
    if (!Calls().facts.reservedNames || IsBareNul(file.name)) return std::nullopt;
    const std::string& target = file.place.path;
    if (target == Calls().fullName(file.name) || !NamesADevice(target)) return std::nullopt;
    return Refusal(file, "leads to a device");
}

std::optional<Failure> Locate(Bulletin& file) {
    if (std::optional<Failure> refusal = RefuseReservedName(file)) return refusal;
    Located located = Calls().locate(file.name);
    file.place = located.place;
    // Where another user could have swapped the way for a link of theirs, nothing of it is
    // used, not even to say what is missing.
    std::optional<Failure> refusal =
        ClearTheWay(located, file.name, Direction::Writing, "the bulletin's directory");
    file.place = located.place;
    if (refusal) return refusal;
    if (!located.status.ok())
        return FileFailure("create", located.where.empty() ? file.name : located.where,
                           located.status, Direction::Writing);
    return RefuseDeviceBehind(file);
}

// Two names for one bulletin would get two pages, one over the other: under another
// spelling, in another case (as a DOS board finds its files), through a link or as a hard
// link.
std::optional<Failure> RefuseNamedTwice(const Bulletin& file) {
    for (const Bulletin& earlier : bulletins) {
        bool sameFile = IsSameFile(file.place.file, earlier.place.file);
        bool sameName = IsSameFile(file.place.directoryIdentity, earlier.place.directoryIdentity) &&
                        SameIgnoringCase(file.place.entry, earlier.place.entry);
        if (sameFile || sameName)
            return Refusal(file, "is the bulletin " + earlier.name + " too, named twice");
    }
    return std::nullopt;
}

// Finds where the page goes and refuses what it must never replace, touching nothing.
std::optional<Failure> Prepare(Bulletin& file, const std::vector<std::string>& boardFiles) {
    if (std::optional<Failure> failure = Locate(file)) return failure;
    if (std::optional<Failure> refusal = RefuseBoardFiles(file, boardFiles)) return refusal;
    return RefuseNamedTwice(file);
}

// Makes ready to write the page: its new file, or the old one opened, or the stream; or
// fails without touching anything.
std::optional<Failure> Make(Bulletin& file) {
    switch (file.place.file.kind) {
        case FileKind::Missing:
            if (Status status = CreateNewFile(file, NewFileAccess::Plain); !status.ok())
                return Fail("create", file, status);
            SweepLeftovers(file);
            return std::nullopt;
        case FileKind::Regular:
            return PrepareReplacement(file);
        case FileKind::Stream:
            return OpenStream(file);
        case FileKind::Directory:
            return Fail("create", file, {Outcome::IsDirectory, 0});
        case FileKind::BlockDevice:
            // A file system lives there, and the page would overwrite its start.
            return Refusal(file, "a block device, which is never written directly");
        case FileKind::Link:
        case FileKind::Unsupported:
            break;
    }
    return Refusal(file, "not a regular file or device");
}

// A stream whose reader takes nothing for this long, a full pipe nobody reads, is given up:
// the run must end, and say so.
constexpr unsigned kStreamPatience = 10000;  // milliseconds
constexpr unsigned kRoomWait = 100;

// Waits for a stream that would block to take bytes again: the report when it took nothing
// for kStreamPatience since the page last moved.
std::optional<Failure> WaitForRoom(Bulletin& file, unsigned& waited) {
    // A host whose streams wait for room themselves has nothing to wait on here.
    Status room =
        Calls().waitForRoom != nullptr ? Calls().waitForRoom(file.file, kRoomWait) : Status{};
    if (room.is(Outcome::Interrupted)) return std::nullopt;
    if (!room.ok() && !room.is(Outcome::WouldBlock)) return Fail("write", file, room);
    // A stream that says it has room and still takes nothing is waited for too.
    if (room.ok()) Calls().pause(10);
    waited += room.ok() ? 10 : kRoomWait;
    if (waited < kStreamPatience) return std::nullopt;
    return Failure{ErrorNumber::GeneralFailure,
                   "write " + file.name + ": took nothing for " +
                       std::to_string(kStreamPatience / 1000) +
                       " seconds, so the rest of the page is not written"};
}

// Writes the whole of `bytes` at `offset` in the file, or, without one, where a stream
// stands.
std::optional<Failure> WriteAll(Bulletin& file, std::string_view bytes,
                                std::optional<std::uint64_t> offset = std::nullopt) {
    unsigned waited = 0;  // since the page last moved
    while (!bytes.empty()) {
        std::size_t wrote = 0;
        Status status = offset
                            ? Calls().writeAt(file.file, *offset, bytes.data(), bytes.size(), wrote)
                            : Calls().write(file.file, bytes.data(), bytes.size(), wrote);
        if (status.is(Outcome::Interrupted)) continue;
        if (status.is(Outcome::WouldBlock)) {
            if (std::optional<Failure> failure = WaitForRoom(file, waited)) return failure;
            continue;
        }
        if (!status.ok()) return Fail("write", file, status);
        if (wrote == 0) return Fail("write", file, {Outcome::NoRoom, 0});
        bytes.remove_prefix(wrote);
        waited = 0;
        if (offset) *offset += wrote;
    }
    return std::nullopt;
}

// The file system may only now report a write it had deferred.
std::optional<Failure> CloseFile(Bulletin& file) {
    HostFile closing = file.file;
    file.file = kNoFile;
    if (Status status = Calls().close(closing); !status.ok()) return Fail("close", file, status);
    return std::nullopt;
}

std::optional<Failure> Sync(Bulletin& file) {
    if (Status status = Calls().sync(file.file); !status.ok()) return Fail("sync", file, status);
    return std::nullopt;
}

std::optional<Failure> SyncAndClose(Bulletin& file) {
    if (std::optional<Failure> failure = Sync(file)) return failure;
    return CloseFile(file);
}

std::optional<Failure> SetSize(Bulletin& file, std::uint64_t length) {
    if (Status status = Calls().setSize(file.file, length); !status.ok())
        return Fail("resize", file, status);
    return std::nullopt;
}

// What stops a page going into its old file before anything is written: an old page that
// cannot be measured or is too large to keep meanwhile, or a new page past the file-size
// limit, where the write would stop half-way.
std::optional<std::uint64_t> SizeLimit() {
    return Calls().sizeLimit != nullptr ? Calls().sizeLimit() : std::nullopt;
}

std::optional<Failure> RefuseInPlace(const Bulletin& file, const FileIdentity& old,
                                     std::string_view page) {
    if (!old.known || old.kind != FileKind::Regular) return Swapped(file, "write");
    if (old.size > kLargestInPlace)
        return Failure{ErrorNumber::AccessDenied,
                       "write " + file.name + ": over 1 MiB, too large to be written in place"};
    if (std::optional<std::uint64_t> limit = SizeLimit(); limit && page.size() > *limit)
        return Failure{ErrorNumber::DiskFull, "write " + file.name + ": File too large"};
    return std::nullopt;
}

// The old page, to be put back if the new one cannot be finished.
Result<std::string> ReadOldPage(Bulletin& file, std::string_view page) {
    FileIdentity identity = Calls().identifyOpen(file.file);
    if (std::optional<Failure> refusal = RefuseInPlace(file, identity, page)) return *refusal;
    std::string old(identity.size, '\0');
    std::size_t got = 0;
    while (got < old.size()) {
        std::size_t read = 0;
        Status status = Calls().readAt(file.file, got, old.data() + got, old.size() - got, read);
        if (status.is(Outcome::Interrupted)) continue;
        if (!status.ok()) return FileFailure("read", file.name, status, Direction::Reading);
        if (read == 0) break;
        got += read;
    }
    old.resize(got);
    return old;
}

// The old page could not be restored either: the sysop must know the bulletin is broken.
Failure Damaged(Failure failure, const Failure& again) {
    failure.location += "; putting the old page back failed too (" + again.location +
                        "), so the bulletin is damaged";
    return failure;
}

// Makes sure the whole page fits before an old byte changes, so that a full disk or a
// size limit leaves yesterday's page as it was. Where the file system cannot reserve
// room, the part of the page past the old end is written first, and cut off again if it
// does not fit.
std::optional<Failure> ClaimRoom(Bulletin& file, std::string_view page, std::uint64_t oldSize) {
    Status status;
    do status = page.empty() ? Status{} : Calls().reserve(file.file, page.size());
    while (status.is(Outcome::Interrupted));
    if (!status.ok() && !status.is(Outcome::Unsupported)) return Fail("write", file, status);
    if (!status.ok() && page.size() > oldSize) {
        if (std::optional<Failure> failure = WriteAll(file, page.substr(oldSize), oldSize)) {
            if (std::optional<Failure> again = SetSize(file, oldSize))
                return Damaged(*failure, *again);
            return failure;
        }
    }
    return std::nullopt;
}

// After a failure that may have changed the old page: it is written back whole.
Failure PutBack(Bulletin& file, const std::string& old, Failure failure) {
    std::optional<Failure> again = WriteAll(file, old, 0);
    if (!again) again = SetSize(file, old.size());
    if (!again) again = Sync(file);
    if (again) return Damaged(failure, *again);
    failure.location += "; the old page was put back";
    return failure;
}

// Claiming room changes no old byte, so a failure there leaves the old page as it was. A
// new length refused may still have taken effect in part, as a file system that fails half
// way through freeing the old end does: unless the file is still the old length, the old
// page is put back from then on.
std::optional<Failure> OverwriteOldPage(Bulletin& file, std::string_view page,
                                        const std::string& old) {
    if (std::optional<Failure> failure = ClaimRoom(file, page, old.size())) return failure;
    // The new length is set before the first old byte changes: on a host where a reader's
    // mapping of the file refuses it, nothing has changed yet.
    std::optional<Failure> failure = SetSize(file, page.size());
    if (failure && Calls().identifyOpen(file.file).size == old.size()) return failure;
    if (!failure) failure = WriteAll(file, page, 0);
    if (!failure) failure = Sync(file);
    if (failure) return PutBack(file, old, *failure);
    return std::nullopt;
}

// Written into the old file, the page is the old one or the new one, never a mixture: the
// caller holds interrupts until it is on the disk, and a failure puts the old page back.
std::optional<Failure> CommitInPlace(Bulletin& file, std::string_view page) {
    Result<std::string> old = ReadOldPage(file, page);
    if (!old.ok()) return old.failure();
    if (std::optional<Failure> failure = OverwriteOldPage(file, page, old.value())) return failure;
    file.today = true;
    return CloseFile(file);
}

// One try at putting the new file in place, with interrupts held by the caller: an
// interrupt waits until the new file is either in place or still beside the old one.
Status TryPuttingInPlace(Bulletin& file) {
    Status status = Calls().putInPlace(file.place, file.newName);
    if (!status.ok()) return status;
    ForgetPendingFile(file.place, file.newName);
    file.newName.clear();
    file.today = file.renamed = true;
    return status;
}

// A reader that holds the old bulletin may let go in a moment.
Status PutInPlace(Bulletin& file) {
    Status status = TryPuttingInPlace(file);
    for (unsigned pause : kHeldFilePauses) {
        if (!status.is(Outcome::InUse)) break;
        Calls().pause(pause);
        status = TryPuttingInPlace(file);
    }
    return status;
}

// The page is in place, but its name may not survive a power cut until the directory is on
// the disk. A directory the run may change but not read cannot be opened to be synced, so
// the whole file system that holds it is. A host without the syncs makes a file put in
// place lasting itself.
std::optional<Failure> SyncDirectory(const Bulletin& file) {
    if (Calls().syncDirectory == nullptr) return std::nullopt;
    Status status = Calls().syncDirectory(file.place);
    if (status.is(Outcome::Refused)) status = Calls().syncFileSystem(file.place);
    // A file system that keeps no directory to sync makes the rename as lasting as it can.
    if (status.ok() || status.is(Outcome::Unsupported)) return std::nullopt;
    Failure failure = Fail("sync", file, status);
    failure.location += "; the page is written but not yet safe on disk";
    return failure;
}

// The new file could not take the old one's place after all: the page goes into the old
// file instead, which must still be the one that was found. The new file goes once
// interrupts are let in again.
std::optional<Failure> RewriteInPlace(Bulletin& file, std::string_view page) {
    HostFile old = kNoFile;
    if (Status status = Calls().openExisting(file.place, old); !status.ok())
        return Fail("replace", file, status);
    if (!StillTheFileFound(file, old)) {
        Calls().close(old);
        return Swapped(file, "replace");
    }
    if (std::optional<Failure> refusal = WriteInPlace(file, old, {})) return refusal;
    return CommitInPlace(file, page);
}

// Whether a page that could not be put in place can still go into the old file: a bulletin
// mounted on its own, another user's in a sticky directory, one on another file system or
// one a reader holds on to cannot be replaced, but it can be written.
bool WritableAfterAll(const Bulletin& file, const Status& status) {
    return (ReplaceRefused(status) || status.is(Outcome::InUse)) &&
           file.place.file.kind == FileKind::Regular;
}

// A page that already must go into its old file and cannot stops the run before any page
// is written, so that it never stops it after others are in place.
std::optional<Failure> RefuseAnyInPlace(const std::vector<std::string>& pages) {
    for (std::size_t at = 0; at < bulletins.size(); ++at)
        if (const Bulletin& file = bulletins[at]; file.way == BulletinWay::InPlace)
            if (std::optional<Failure> refusal =
                    RefuseInPlace(file, Calls().identifyOpen(file.file), pages[at]))
                return refusal;
    return std::nullopt;
}

// Every page that replaces its bulletin, complete and on the disk beside it: nothing is put
// in place before all of them are.
std::optional<Failure> WriteNewPages(const std::vector<std::string>& pages) {
    for (std::size_t at = 0; at < bulletins.size(); ++at) {
        Bulletin& file = bulletins[at];
        if (file.way != BulletinWay::Replace) continue;
        if (std::optional<Failure> failure = WriteAll(file, pages[at])) return failure;
        if (std::optional<Failure> failure = SyncAndClose(file)) return failure;
    }
    return std::nullopt;
}

// Puts every new page in its bulletin's place. A page that cannot be put in place but can
// be written goes into the old file afterwards.
std::optional<Failure> PutNewPagesInPlace() {
    for (Bulletin& file : bulletins) {
        if (file.way != BulletinWay::Replace) continue;
        Status status = PutInPlace(file);
        if (status.ok()) continue;
        if (!WritableAfterAll(file, status)) return Fail("replace", file, status);
        file.way = BulletinWay::InPlace;
    }
    return std::nullopt;
}

// The pages that must be written into their old files, after those put in place.
std::optional<Failure> WriteIntoOldFiles(const std::vector<std::string>& pages) {
    for (std::size_t at = 0; at < bulletins.size(); ++at) {
        Bulletin& file = bulletins[at];
        if (file.today || file.way != BulletinWay::InPlace) continue;
        std::optional<Failure> failure =
            file.newName.empty() ? CommitInPlace(file, pages[at]) : RewriteInPlace(file, pages[at]);
        if (failure) return failure;
    }
    return std::nullopt;
}

// With interrupts held from the first page put in place to the last written into its old
// file, an interrupt finds every page old or every page new.
std::optional<Failure> PutAllInPlace(const std::vector<std::string>& pages) {
    Calls().holdInterrupts();
    std::optional<Failure> failure = PutNewPagesInPlace();
    if (!failure) failure = WriteIntoOldFiles(pages);
    Calls().releaseInterrupts();
    // A new file that could not take its bulletin's place goes now.
    for (Bulletin& file : bulletins)
        if (file.way == BulletinWay::InPlace) RemoveNewFile(file);
    if (failure) return failure;
    for (Bulletin& file : bulletins)
        if (file.renamed)
            if (std::optional<Failure> failure = SyncDirectory(file)) return failure;
    return std::nullopt;
}

// The pages written directly, last: a terminal or a pipe may take its time.
std::optional<Failure> WriteStreams(const std::vector<std::string>& pages) {
    for (std::size_t at = 0; at < bulletins.size(); ++at) {
        Bulletin& file = bulletins[at];
        if (file.way != BulletinWay::Direct) continue;
        if (std::optional<Failure> failure = WriteAll(file, pages[at])) return failure;
        if (std::optional<Failure> failure = CloseFile(file)) return failure;
        file.today = true;
    }
    return std::nullopt;
}

// Which bulletins have today's page and which yesterday's, once some have it and others
// may not, for the one report line.
std::string WhichHaveTodaysPage() {
    std::string today, yesterday;
    for (const Bulletin& file : bulletins) {
        // A terminal or pipe keeps no page of yesterday's, and may hold part of today's.
        if (!file.today && file.way == BulletinWay::Direct) continue;
        std::string& list = file.today ? today : yesterday;
        list += (list.empty() ? "" : ", ") + file.name;
    }
    if (today.empty() || bulletins.size() < 2) return {};
    return "; today's page is in " + today +
           (yesterday.empty() ? "" : ", yesterday's is still in " + yesterday);
}

// A failed run removes its new files before it reports, so that one which will not go is
// named beside the failure that stopped the run.
Failure GiveUp(Failure failure) {
    failure.location += WhichHaveTodaysPage();
    for (Bulletin& file : bulletins) {
        DropNewFile(file);
        if (file.leftOver) failure.location += "; " + file.leftOver->location;
    }
    return failure;
}

// Every page is in place, but new files that would not go are named, each of them, with
// the bulletins that have today's page.
std::optional<Failure> LeftOvers() {
    std::optional<Failure> report;
    for (const Bulletin& file : bulletins) {
        if (!file.leftOver) continue;
        if (!report) {
            report = *file.leftOver;
            report->location += WhichHaveTodaysPage();
        } else {
            report->location += "; " + file.leftOver->location;
        }
    }
    return report;
}

void ReleasePlaces() {
    for (Bulletin& file : bulletins) ReleasePlace(file.place);
}

}  // namespace

std::optional<Failure> CreateBulletins(const std::vector<std::string>& names,
                                       const std::vector<std::string>& boardFiles) {
    ReleasePlaces();
    bulletins.clear();
    // Every refusal first, before any new file is made.
    for (const std::string& name : names) {
        Bulletin file;
        file.name = name;
        std::optional<Failure> failure = Prepare(file, boardFiles);
        bulletins.push_back(std::move(file));
        if (failure) return GiveUp(*failure);
    }
    for (Bulletin& file : bulletins)
        if (std::optional<Failure> failure = Make(file)) return GiveUp(*failure);
    return std::nullopt;
}

std::optional<Failure> CommitBulletins(const std::vector<std::string>& pages) {
    std::optional<Failure> failure = RefuseAnyInPlace(pages);
    if (!failure) failure = WriteNewPages(pages);
    if (!failure) failure = PutAllInPlace(pages);
    if (!failure) failure = WriteStreams(pages);
    if (failure) return GiveUp(*failure);
    ReleasePlaces();
    return LeftOvers();
}

void AbandonBulletins() {
    for (Bulletin& file : bulletins) {
        CloseQuietly(file.file);
        file.file = kNoFile;
        if (!file.newName.empty()) RemovePendingFile(file.place, file.newName);
        file.newName.clear();
    }
    ReleasePlaces();
}

bool IsNewBulletinName(std::string_view entry) {
    std::string_view prefix = kNewNamePrefix;
    if (entry.size() != prefix.size() + kNewNameSymbols || !entry.starts_with(prefix)) return false;
    return entry.substr(prefix.size()).find_first_not_of(kSymbols) == std::string_view::npos;
}
