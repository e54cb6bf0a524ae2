#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_calls.h"

// What the POSIX host leaves to the system it runs on: a few calls that POSIX does not
// give. src/host/linux holds Linux's; a BSD or macOS port puts its own beside it.

// The flags that open a directory or a file without reading it, only to walk from it or
// look at it (O_PATH on Linux).
int LookOnlyFlags();

// Whether links in `directory` are the kernel's own (/proc/self/fd/1 to a pipe), which
// name nothing a walk could reach and only the kernel can follow.
bool HoldsKernelLinks(int directory);

// The very file `node` (opened with LookOnlyFlags) holds, opened again with `flags`; -1 with
// errno ENOENT where the system has no such way, and then the name is opened again instead.
int ReopenNode(int node, int flags);

// Whether the directory open as `directory` is append-only or immutable.
void ReadDirectoryFlags(int directory, FileIdentity& identity);

// Who may write a file besides what its mode says: the users and groups its access list
// names with the right to write, its own group's right as the list has it, each after the
// list's mask. `listed` where the file has a list beyond its mode; `unreadable` where it may
// have one that cannot be read. Of the entry `entry` in `directory`, not following a link
// (of the directory itself where `entry` is empty; AT_FDCWD for a name, followed), which
// is the file `info` describes.
struct ListedWriters {
    bool listed = false;
    bool unreadable = false;
    bool ownersGroup = false;
    std::vector<std::uint32_t> users;
    std::vector<std::uint32_t> groups;
};
ListedWriters WritersListedAt(int directory, const std::string& entry, const struct stat& info);

// Makes sure the file system holds room for `length` bytes without changing the file's
// length: Unsupported where it cannot.
Status ReserveRoom(int file, std::uint64_t length);

// The access list beyond the mode, as the system keeps it: carried from one file to
// another, or taken away where the old file had none. -1 with errno on failure.
int CarryAccessList(int from, int to);

// Flushes the whole file system that holds `file`.
Status SyncFileSystemOf(int file);

// Bits from the system's random source, if it gives them at once.
bool RandomBits(std::uint64_t& bits);

// The running program's own full path; empty when it cannot tell.
std::string ExecutablePath();

// Signals as the system delivers them. The C library's own calls may leave some out (on
// Linux, 32 and 33, which it keeps for its threads, though their default ends a process).
struct SignalSet {
    std::uint64_t bits[2] = {};
};
void AddSignal(SignalSet& set, int signal);
SignalSet EverySignal();

// Holds `held` besides what was held, and says what was held before; sets the held mask.
void HoldSignals(const SignalSet& held, SignalSet& before);
void SetHeldSignals(const SignalSet& held);

// Has `handler` run for `signal`, with `held` held while it runs.
void HandleSignal(int signal, void (*handler)(int), const SignalSet& held);

// Whether someone else already chose for `signal`: ignored, or caught by a sanitizer.
bool SignalLeftAsItIs(int signal);

// Ends the process by `signal`, as its default action would have.
[[noreturn]] void EndBySignal(int signal);

// The signals past POSIX's whose default ends the process (the real-time ones among them):
// how many it put in `signals`.
std::size_t EndingSignalsBeyondPosix(int* signals, std::size_t room);
