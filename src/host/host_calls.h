#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one way to the operating system's files: a table of calls, each of which does what
// its name says and answers with an outcome every host means the same by. Every rule of
// the run (which file is read, where the page goes, what a run with every right may open)
// stands above the table, once, in src/host; a port fills the table and nothing more.

// An error as the host's own calls give it (errno, GetLastError), kept only for the
// report's words; 0 is none.
using HostError = std::uint32_t;

// A file the host holds open: a descriptor or a handle.
using HostFile = std::intptr_t;
constexpr HostFile kNoFile = -1;

// What came of a call, as the rules above the table understand it.
enum class Outcome : std::uint8_t {
    Done,
    Missing,       // no file of that name
    NoPath,        // a directory in the name is missing or no directory, or the name is malformed
    NameTooLong,
    NameTaken,     // a file of the new name is there already
    IsDirectory,
    InUse,         // another program's sharing or lock holds the file, and may let go
    Refused,       // the file's or directory's access refuses it
    NotPermitted,  // refused beyond access: a sticky directory, an append-only or immutable file
    NoRoom,        // the disk, the quota or the file-size limit is full
    ReadOnlyDisk,
    NotReady,      // the device is not there, or not ready
    IoError,
    TooManyOpen,
    Busy,          // mounted on its own
    CrossDevice,   // on another file system than the other name
    Unsupported,   // the file system does not do this
    Interrupted,   // a signal cut the call short: asked again
    WouldBlock,    // a stream takes nothing just now
    Other,
    TooManyLinks,  // more links on the way to a name than a walk follows
};

struct Status {
    Outcome outcome = Outcome::Done;
    HostError code = 0;
    bool ok() const { return outcome == Outcome::Done; }
    bool is(Outcome other) const { return outcome == other; }
};

enum class FileKind {
    Missing,      // nothing by that name
    Regular,      // a file the page can replace or be written into, or a board file
    Directory,
    Link,         // a symbolic link, junction or other reparse point, as the entry itself
    Stream,       // a terminal, pipe or character device: written directly, never read
    BlockDevice,  // a disk or partition, which a page would destroy
    Unsupported,  // a socket or anything else that cannot take a page
};

// A user as a host names one. Where the host has no numbers for users, 0 stands for the
// system and its administrators and kAnotherUser for anyone else.
using UserId = std::uint32_t;
constexpr UserId kRootUser = 0;
constexpr UserId kAnotherUser = 0xFFFFFFFE;

// Someone a file's access lets write it, or put entries in it where it is a directory; the
// rules judge which of them are other users (writers.h).
struct Grant {
    enum class To : std::uint8_t { User, Group, Everyone };
    To to = To::Everyone;
    std::uint32_t id = 0;  // the user or group; a user the host has no number for is kAnotherUser
    bool removes = false;  // may remove or rename the entries a directory holds, too
};

// What a name leads to. `device` and `number` say which file it is, where the host can
// tell (`known`); two names lead to one file when both are known and equal.
struct FileIdentity {
    FileKind kind = FileKind::Missing;
    bool known = false;
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    std::uint32_t links = 0;     // its names in all
    std::uint64_t size = 0;      // its length in bytes, for a regular file
    std::uint64_t modified = 0;  // its last write and last change of any kind, in the host's
    std::uint64_t changed = 0;   // finest units: only ever compared
    bool ownerKnown = false;
    UserId owner = 0;
    std::uint32_t group = 0;     // its group, where the host has groups
    bool readOnly = false;       // marked to stay as it is, whoever may write it
    bool appendOnly = false;     // nothing in it may be removed or renamed, only added
    bool immutable = false;      // nothing in it may change at all
    // Whom its access lets write it, besides its owner's own right; the rules leave out the
    // owner, the system and the run where a grant names them.
    std::vector<Grant> writers;
    // Who else may write it cannot be told: others are taken to may write it, and a host
    // also grants everyone what could not be read, which removing entries asks.
    bool writersUnknown = false;
};

bool IsSameFile(const FileIdentity& one, const FileIdentity& other);

// A directory passed or a link followed on the way to a name, each looked at as the entry
// itself, with the directory that holds it.
struct WayStep {
    std::string name;        // as a report names it
    FileIdentity entry;
    std::string holderName;
    FileIdentity holder;
    bool last = false;       // the directory the file is in, at the end of one way to it
};

// Where a name leads, links followed: the directory that holds the file (open, where the
// host works relative to it), the file's own name there, and everything on the way.
struct Place {
    std::string path;           // the name to open the file by directly
    HostFile directory = kNoFile;
    HostFile node = kNoFile;    // the file itself, held without access, where the host does
    std::string directoryName;  // the directory, as the host names it
    std::string entry;          // the file's name in it
    FileIdentity directoryIdentity;
    FileIdentity file;
    // Every way to the file: the directories as named, and as the links on the way lead,
    // each from the first below where it began; only a run with every right needs them.
    std::vector<WayStep> way;
    Status naming;              // why the host cannot name the file its links lead to
};

// A place, or why the name leads nowhere a file can be: `where` is the name the failure is
// about when it is not the name given (a link, or a directory a link leads to).
struct Located {
    Status status;
    std::string where;
    Place place;
};

// Who the run is, as far as the rules for a run with every right need to know.
struct Runner {
    UserId user = 0;
    bool everyRight = false;       // root, SYSTEM or an elevated administrator
    bool overridesAccess = false;  // it may open what a file's access refuses (root)
    bool mayBecomeAnother = false; // it can take another user's identity for good
    bool tookIdentity = false;     // it began as root and has taken `user`'s identity for good
    std::string name;              // for the report: "root", "SYSTEM", "an elevated administrator"
};

// A user as the user database has it: its own group and every group it is a member of,
// its own group first.
struct UserEntry {
    UserId user = 0;
    std::uint32_t group = 0;
    std::vector<std::uint32_t> groups;
};

// What differs between hosts' file systems, as plain facts.
struct HostFacts {
    const char* separators;   // the first is the one the host writes
    bool drives;              // names may begin with a drive ("C:")
    bool namesIgnoreCase;     // the file system finds a name whatever its case
    bool namesInUnicode;      // names are characters, so a board's code page 437 bytes are
                              // read as characters; otherwise names are the board's bytes
    bool reservedNames;       // CON, NUL, COM1 and the like are devices in any directory, and
                              // a colon after a file's name begins a stream of it
    // For a host that finds a file by its full name (name_locate.h), counted as the host
    // counts a name: in UTF-16 units where names are characters, in bytes otherwise; 0 where
    // the host's own calls say so.
    std::size_t longestEntry;  // the longest name a directory takes
    std::size_t longestNamed;  // a full name this long or longer names no file the host can
                               // name, whatever its error says
    Status leadsNowhere;       // a link that leads to no file, in the host's words
};

// The file a name leads to, links followed, as the system names it from the open file.
struct NamedFile {
    Status opened;        // why the name did not open: Missing or NoPath only where the file,
                          // or a directory of its name, is not there
    bool onDisk = false;  // not a console, a pipe or another device
    std::string path;     // where it is on a disk
    Status naming;        // why the host cannot name the open file
};

// How a walk opens an entry to look at it: following a link there, not following one (the
// link itself is opened), or only if it is a directory.
enum class Looking { FollowingLinks, NotFollowing, OnlyDirectory };

// The page's new file: made private while it is only a copy of an old bulletin, or with a
// plain new file's access when it will be the first.
enum class NewFileAccess { Private, Plain };

// The calls, as a table whose entries are the host's own; a test may put wrappers in
// their place that fail on purpose, or a whole host that lives in memory. An entry marked
// "optional" is null where the host has no such call, and the comment says what the rules
// then take to be so.
struct HostCalls {
    HostFacts facts;

    // Finding. `locate` walks a name to where it leads; `identify` looks at what a name
    // leads to, links followed, without opening it for reading or writing.
    Located (*locate)(const std::string& name);
    FileIdentity (*identify)(const std::string& name);
    FileIdentity (*identifyOpen)(HostFile file);
    // Adds whether the open directory is append-only or immutable, for the one a page goes
    // into. Optional: without it, the host's directories have no such marks, or its `locate`
    // gives them.
    void (*addMarks)(HostFile directory, FileIdentity& identity) = nullptr;
    // The entries of a directory, by their names, "." and ".." left out.
    Status (*listDirectory)(const std::string& name, std::vector<std::string>& entries);
    // The full name of `name` from the current directory, as the host writes one.
    std::string (*fullName)(const std::string& name);
    // Optional: what a host that finds a file by its full name (name_locate.h) asks, and only
    // such a host has: the file behind a name; what a name leads to, or the entry itself with
    // no link followed, with why it could not be looked at (for the entry, Missing where no
    // entry, directory on the way, drive or share of the name is there); whether its
    // directory lists an entry of that name.
    NamedFile (*fileBehind)(const std::string& name) = nullptr;
    FileIdentity (*identifyWithWhy)(const std::string& name, Status& why) = nullptr;
    FileIdentity (*identifyUnfollowed)(const std::string& name, Status& why) = nullptr;
    bool (*isListed)(const std::string& name) = nullptr;

    // Optional: walking a name one entry at a time (name_walk.h), for a host whose `locate`
    // walks so; what these open is only looked at, never read or written, and closed with
    // `close`.
    // The root, or the current directory, to walk from.
    Status (*openWalkStart)(bool fromRoot, HostFile& directory) = nullptr;
    // The entry `entry` of the open directory `directory`.
    Status (*openEntry)(HostFile directory, const std::string& entry, Looking how,
                        HostFile& found) = nullptr;
    // What `found`, opened as `entry` of `directory`, is, with the access of that entry itself.
    Status (*identifyEntry)(HostFile directory, const std::string& entry, HostFile found,
                            FileIdentity& identity) = nullptr;
    // Where the open link `link` leads: Missing where it leads nowhere.
    Status (*readLink)(HostFile link, std::string& target) = nullptr;
    // Whether the links in `directory` are the kernel's own (/proc/self/fd/1 to a pipe), which
    // name nothing a walk could reach and only the kernel can follow.
    bool (*holdsKernelLinks)(HostFile directory) = nullptr;

    // Opening the very file found: for reading, for reading and writing, or a stream for
    // writing, which never waits.
    Status (*openForReading)(const Place& place, HostFile& file);
    Status (*openExisting)(const Place& place, HostFile& file);
    Status (*openStream)(const Place& place, HostFile& file);
    // A new file beside the place's, held so that no other run takes it for one left behind.
    Status (*createBeside)(const Place& place, const std::string& newName, NewFileAccess access,
                           HostFile& file);
    // Gives the new file all that says who may read and write the old one. Optional: without
    // it, putting the new file in place gives it the old one's.
    Status (*carryAccess)(HostFile old, HostFile made) = nullptr;

    // Reading and writing. `write` goes on from where the last one ended, as a stream takes
    // it; `reserve` makes sure the file system holds room for `length` bytes without changing
    // the file's length.
    Status (*readAt)(HostFile file, std::uint64_t offset, char* bytes, std::size_t count,
                     std::size_t& got);
    Status (*write)(HostFile file, const char* bytes, std::size_t count, std::size_t& wrote);
    Status (*writeAt)(HostFile file, std::uint64_t offset, const char* bytes, std::size_t count,
                      std::size_t& wrote);
    // Waits until a stream whose write would block may take bytes again, at most that long:
    // WouldBlock when it did not. Optional: without it, a stream's write waits for room
    // itself and never answers WouldBlock.
    Status (*waitForRoom)(HostFile file, unsigned milliseconds) = nullptr;
    Status (*reserve)(HostFile file, std::uint64_t length);
    Status (*setSize)(HostFile file, std::uint64_t length);
    // How long a file may grow in this run; none when there is no limit. Optional: without
    // it, the host keeps no such limit.
    std::optional<std::uint64_t> (*sizeLimit)() = nullptr;
    Status (*sync)(HostFile file);
    Status (*close)(HostFile file);

    // Putting the complete new file in the place of the name it stands beside, and making
    // that lasting: the directory, or, where the directory cannot be opened to be synced,
    // the whole file system that holds the file. The syncs are optional: without them,
    // putting a file in place lasts by itself; a host has both or neither.
    Status (*putInPlace)(const Place& place, const std::string& newName);
    Status (*syncDirectory)(const Place& place) = nullptr;
    Status (*syncFileSystem)(const Place& place) = nullptr;
    // Removes `entry` beside the place unless a run holds it: InUse when one does.
    Status (*removeUnheld)(const Place& place, const std::string& entry);

    // While held, no interrupt can end the run, so that a new file and its registration
    // change together.
    void (*holdInterrupts)();
    void (*releaseInterrupts)();
    // What the registry of the new files an interrupt removes (pending_files.h) asks of the
    // host. A second hold on the new file `file`, which outlives the run's own closing of it
    // until it is closed itself, so that no other run takes the file for one left behind:
    // kNoFile where the host keeps none.
    HostFile (*holdPastClose)(HostFile file);
    // Removes the pending new file `entry` beside the directory held open as `directory`,
    // or, where the host goes by names (`directory` is kNoFile), named `directoryName` as a
    // Place names it. Safe where the host's interrupt handler runs: in a POSIX signal handler
    // it allocates nothing and takes no lock.
    Status (*removePending)(HostFile directory, const char* directoryName, const char* entry);

    // Who runs the program, the user database, and taking a user's identity for good; the
    // last two optional, for a host whose runner is never one that may become another user.
    Runner (*runner)();
    std::optional<UserEntry> (*findUser)(UserId user) = nullptr;
    // Every user in a group: those whose own group it is and the members it lists, a member
    // the database does not know as kAnotherUser. Optional, for a host whose grants name no
    // group; a group named all the same is taken to hold others.
    std::vector<UserId> (*groupUsers)(std::uint32_t group) = nullptr;
    // Other without an error when the identity was taken but root could be regained.
    Status (*becomeUser)(const UserEntry& user) = nullptr;

    void (*pause)(unsigned milliseconds);
    // Bits that differ from run to run, for the new file's name.
    std::uint64_t (*unpredictableBits)();
    // The host's own words for what came of a call: its error's, or, for an outcome the
    // rules found themselves, what the host says of such a failure.
    std::string (*describe)(const Status& status);
};

// The host's own table.
const HostCalls& NativeHostCalls();

// The calls in use: the host's own, or, in a test, what it put in their place.
const HostCalls& Calls();
void UseHostCalls(const HostCalls* calls);  // null: the host's own again

// Lets go of what the host holds open for a place (its `directory` and `node`).
void ReleasePlace(Place& place);

// Whether `c` is one of the separators of the host in use, and whether `name` leads to a
// directory there (the current one for an empty name): what several rules ask of a name.
bool IsSeparator(char c);
bool IsDirectory(const std::string& name);
