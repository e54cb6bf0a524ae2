#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/failure.h"

// What a host offers for putting the bulletin in place: the few calls that touch its file
// system, and how it sorts its own errors. The policy over them (bulletin_file.cpp) is the
// same on every host; a port writes these and nothing more.

// An error as the host's own calls give it (errno, GetLastError); 0 is none.
using HostError = std::uint32_t;

// A file the host holds open: a descriptor or a handle.
using HostFile = std::intptr_t;
constexpr HostFile kNoFile = -1;

enum class FileKind {
    Missing,      // nothing by that name yet
    Regular,      // a file the page can replace or be written into
    Directory,
    Stream,       // a terminal, pipe or character device: written directly
    BlockDevice,  // a disk or partition, which a page would destroy
    Unsupported,  // a socket or anything else that cannot take a page
};

// What a name leads to. `device` and `number` say which file it is, where the host can
// tell (`known`); two names lead to one file when both are known and equal.
struct FileIdentity {
    FileKind kind = FileKind::Missing;
    bool known = false;
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    std::uint32_t links = 0;  // its names in all
    std::uint64_t size = 0;   // its length in bytes, for a regular file
    bool ownerKnown = false;  // where the host has owners
    std::uint32_t owner = 0;
};

bool IsSameFile(const FileIdentity& one, const FileIdentity& other);

// Where the bulletin's name leads, links followed: the directory that holds the file (open,
// where the host works relative to it) and the file's own name there.
struct BulletinPlace {
    std::string path;           // the name to open the file by directly
    HostFile directory = kNoFile;
    HostFile node = kNoFile;    // the file itself, held without access, where the host does
    std::string directoryName;  // the directory, as the host names it
    std::string entry;          // the file's name in it
    FileIdentity directoryIdentity;
    FileIdentity file;
};

// The page's new file: made private while it is only a copy of an old bulletin, or with a
// plain new file's access when it will be the first.
enum class NewFileAccess { Private, Plain };

// The calls, as a table whose entries are the host's own; a test may put wrappers in
// their place that fail on purpose, or a whole host that lives in memory.
struct BulletinCalls {
    // Finds where `name` leads, or why it leads nowhere a file can be made.
    Result<BulletinPlace> (*locate)(const std::string& name);
    // Which file `name` is, without opening it for reading or writing.
    FileIdentity (*identify)(const std::string& name);
    // Which file is open as `file`.
    FileIdentity (*identifyOpen)(HostFile file);

    HostError (*createBeside)(const BulletinPlace& place, const std::string& newName,
                              NewFileAccess access, HostFile& file);
    // The old file, for reading and writing.
    HostError (*openExisting)(const BulletinPlace& place, HostFile& file);
    HostError (*openStream)(const BulletinPlace& place, HostFile& file);
    // Gives the new file all that says who may read and write the old one.
    HostError (*carryAccess)(HostFile old, HostFile made);

    // Makes sure the file system holds room for `length` bytes of the file, without
    // changing its length.
    HostError (*reserve)(HostFile file, std::uint64_t length);
    // Writes from where the last write ended, as a stream takes it.
    HostError (*write)(HostFile file, const char* bytes, std::size_t count, std::size_t& wrote);
    // Reads and writes at `offset` in a file.
    HostError (*readAt)(HostFile file, std::uint64_t offset, char* bytes, std::size_t count,
                        std::size_t& got);
    HostError (*writeAt)(HostFile file, std::uint64_t offset, const char* bytes, std::size_t count,
                         std::size_t& wrote);
    HostError (*setSize)(HostFile file, std::uint64_t length);
    HostError (*sync)(HostFile file);
    HostError (*close)(HostFile file);

    // Puts the complete new file in the place of the name it stands beside.
    HostError (*putInPlace)(const BulletinPlace& place, const std::string& newName);
    // Makes the directory's change lasting.
    HostError (*syncDirectory)(const BulletinPlace& place);
    // Lets go of what the host holds for the place.
    void (*releasePlace)(BulletinPlace& place);

    // While held, no interrupt can end the run, so that a new file and its registration
    // change together.
    void (*holdInterrupts)();
    void (*releaseInterrupts)();
    // The new file that an interrupt removes before the run ends.
    void (*registerPending)(const BulletinPlace& place, const std::string& newName);
    void (*forgetPending)();
    // Removes the pending file; safe from an interrupt handler.
    HostError (*removePending)();

    void (*pause)(unsigned milliseconds);
};

// The host's own table.
const BulletinCalls& HostBulletinCalls();

// For tests: the calls the bulletin makes from now on; null for the host's own.
void UseBulletinCalls(const BulletinCalls* host);

// What a host error means to the policy; each host sorts its own codes.
enum class Hindrance {
    NameTaken,       // the new file's name is in use: another name is tried
    NewFileRefused,  // the directory takes no new file: the old one is written in place
    InUse,           // another program's sharing refuses an open: it may let go
    ReplaceWaits,    // putting in place is held up by a reader: waited out, then in place
    ReplaceRefused,  // putting in place can never work here: written in place
    Unsupported,     // the file system does not do this: go on without it
    Interrupted,     // a signal cut the call short: asked again
};
bool Means(HostError error, Hindrance hindrance);

// The host's errors for what the policy finds itself.
enum class Finding { IsDirectory, DiskFull };
HostError ErrorFor(Finding finding);

// A failed step of writing the bulletin `name`, in the host's own words.
Failure BulletinFailure(const std::string& operation, const std::string& name, HostError error);

// Whether the run may write any user's file, as root may.
bool RunsWithAllRights();

// Bits that differ from run to run, for the new file's name.
std::uint64_t UnpredictableBits();

// Whether `entry` is a name the policy gives its new files, so that a host can know the
// files that runs ended by force left behind.
bool IsNewBulletinName(std::string_view entry);

// A name's directory and last component, as the host splits names.
struct NameParts {
    std::string directory;
    std::string entry;
};
NameParts SplitName(const std::string& name);
