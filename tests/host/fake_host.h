#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/host_calls.h"

// A whole host that lives in memory, so that every rule above the table runs without a
// file system and in every build: names lead to nodes (several names may lead to one, as
// hard links), links lead to names, each node has an owner and marks, the run is root, an
// elevated administrator or an ordinary user, and an interrupt ends the "run" by throwing
// once the new file it must remove is gone. Names are full, from "/"; the current
// directory is /board.

// How the fake host's file system behaves: as a POSIX one by default, or as one that keeps
// DOS's names for devices (its only other fact: no drives, and names in their case).
enum class FakeSystem { Posix, Dos };

// The one disk, made anew, with the run as `runner` (an ordinary user, 1000, by default).
void ResetFakeDisk(FakeSystem system = FakeSystem::Posix);
void FakeRunAs(const Runner& runner);
// Where relative names start; made with its parents where missing.
void FakeCurrentDirectory(const std::string& name);
Runner FakeRoot();           // root, who may become any user
Runner FakeElevated();       // a run with every right that cannot become another user
Runner FakeUser(UserId user = 1000);
// Who the run became, if it became anyone.
std::optional<UserEntry> FakeBecame();
void FakeKnownUser(const UserEntry& user);

// What the disk holds. A node's owner is the run's user unless given.
struct FakeMarks {
    std::optional<UserId> owner;
    std::uint32_t group = 100;
    bool readOnly = false;
    bool appendOnly = false;
    bool othersMayAdd = false;
    bool othersMayRemove = false;
    bool writersUnknown = false;  // who else may write it cannot be told
};
void FakeDirectory(const std::string& name, const FakeMarks& marks = {});
void FakeFile(const std::string& name, const std::string& bytes, FileKind kind = FileKind::Regular,
              const FakeMarks& marks = {});
void FakeLink(const std::string& existing, const std::string& name);  // another name, as a hard link
void FakeSymbolicLink(const std::string& target, const std::string& name, const FakeMarks& marks = {});
void FakeRename(const std::string& from, const std::string& to);
std::string FakeBytes(const std::string& name);
// The names in a directory, sorted.
std::vector<std::string> FakeEntries(const std::string& directory);

// A file another run holds, as one still writing its new file does.
void FakeHeld(const std::string& name);
// The board at work on a file: each of the next `readings` reads of it sees a write, which
// shows in one mark alone: its size, its last write, or its last change.
enum class FakeChange { Size, Modified, Changed };
void FakeWritesWhileRead(const std::string& name, int readings, FakeChange change);
// The board holds a file, sharing nothing, for the next `opens` opens to read it.
void FakeHeldForReading(const std::string& name, int opens);
// Another file takes the name once it has been found, before it is opened.
void FakeSwappedOnOpen(const std::string& name);
// What the directory and file-system syncs answer.
void FakeSyncs(Outcome directory, Outcome fileSystem = Outcome::Done);
// The file-size limit, if any.
void FakeSizeLimit(std::optional<std::uint64_t> limit);
// Whether streams take nothing, as a pipe whose reader stopped.
void FakeStreamFull(bool full);
// Streams take `bytes` more, then nothing, or, with `refill`, `bytes` more each time the run
// has waited that many milliseconds for room: a reader that stops, or one that is slow.
// Nothing: they take all.
void FakeStreamTakes(std::optional<std::size_t> bytes, unsigned refill = 0);

// How many files the fake has open, to show that the rules let go of every one.
std::size_t FakeOpenFiles();

const HostCalls& FakeHostCalls();

// An interrupt arrives: held off while the policy holds interrupts, it otherwise removes
// the pending file as a host's handler would and ends the run with FakeInterrupt.
struct FakeInterrupt {};
void InterruptFake();
