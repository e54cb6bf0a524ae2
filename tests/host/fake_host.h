#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/bulletin_host.h"

// A host that lives in memory, so that the bulletin's policy runs without a file system:
// names lead to nodes, several names may lead to one node, and an interrupt ends the "run"
// by throwing once the new file it must remove is gone.
struct FakeNode {
    FileKind kind = FileKind::Regular;
    std::uint64_t number = 0;
    std::string bytes;
};

// The one disk, made anew.
void ResetFakeDisk();

void FakeDirectory(const std::string& name);
void FakeFile(const std::string& name, const std::string& bytes, FileKind kind = FileKind::Regular);
void FakeLink(const std::string& existing, const std::string& name);  // another name, as a hard link
std::string FakeBytes(const std::string& name);
// The names in a directory, sorted.
std::vector<std::string> FakeEntries(const std::string& directory);

// How many files the fake has open, to show that the policy lets go of every one.
std::size_t FakeOpenFiles();

const BulletinCalls& FakeBulletinCalls();

// An interrupt arrives: held off while the policy holds interrupts, it otherwise removes
// the pending file as a host's handler would and ends the run with FakeInterrupt.
struct FakeInterrupt {};
void InterruptFake();
