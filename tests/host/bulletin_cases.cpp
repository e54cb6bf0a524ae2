// The bulletin's shared cases: where they run, and how a run is made.
#include "bulletin_cases.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "board_fixture.h"
#include "fake_host.h"
#include "host/bulletin_file.h"

const std::string kOldPage = "yesterday's page, which was longer than today's\r\n";
const std::string kNewPage = "today's page\r\n";

const char* NameOf(Disk disk) { return disk == Disk::Memory ? "memory" : "host"; }

Pages::Pages(Disk on) : disk(on) {
    if (disk == Disk::Memory) {
        ResetFakeDisk();
        directory = "/pages";
        FakeDirectory(directory);
        return;
    }
    auto made = std::make_shared<TempDir>();
    directory = made->path;
    temp = made;
}

Pages::~Pages() = default;

std::string Pages::Name(const std::string& entry) const {
    if (disk == Disk::Memory) return directory + "/" + entry;
    return (std::filesystem::path(directory) / entry).string();
}

void Pages::Write(const std::string& entry, const std::string& bytes) const {
    if (disk == Disk::Memory)
        FakeFile(Name(entry), bytes);
    else
        WriteFileBytes(Name(entry), bytes);
}

std::string Pages::Read(const std::string& entry) const {
    if (disk == Disk::Memory) return FakeBytes(Name(entry));
    return FileExists(Name(entry)) ? ReadFileBytes(Name(entry)) : "(none)";
}

std::vector<std::string> Pages::Entries() const {
    return disk == Disk::Memory ? FakeEntries(directory) : DirectoryEntries(directory);
}

FileIdentity Pages::Identity(const std::string& entry) const {
    return Calls().identify(Name(entry));
}

void Pages::Link(const std::string& existing, const std::string& entry) const {
    if (disk == Disk::Memory)
        FakeLink(Name(existing), Name(entry));
    else
        std::filesystem::create_hard_link(Name(existing), Name(entry));
}

void Pages::Directory(const std::string& entry) const {
    if (disk == Disk::Memory)
        FakeDirectory(Name(entry));
    else
        MakeDirectory(Name(entry));
}

const HostCalls& Pages::Calls() const {
    return disk == Disk::Memory ? FakeHostCalls() : NativeHostCalls();
}

Committed CommitThrough(const HostCalls& calls, const std::string& name,
                        const std::vector<std::string>& boardFiles, const std::string& page) {
    Committed outcome;
    UseHostCalls(&calls);
    try {
        outcome.failure = CreateBulletin(name, boardFiles);
        if (!outcome.failure) outcome.failure = CommitBulletin(page);
        if (outcome.failure) AbandonBulletin();
    } catch (const FakeInterrupt&) {
        outcome.interrupted = true;
    }
    UseHostCalls(nullptr);
    return outcome;
}

const std::vector<InterruptCase> kInterruptCases = {
    {"making_the_new_file", Call::CreateBeside, {}, false},
    {"writing", Call::Write, {}, false},
    {"syncing", Call::Sync, {}, false},
    {"putting_in_place", Call::PutInPlace, {}, true},
    {"syncing_the_directory", Call::SyncDirectory, {}, true},
    // Written in place, the page is finished before an interrupt is let in.
    {"reserving_room_in_place", Call::Reserve, {Failing(Call::CreateBeside, Outcome::Refused)}, true},
    {"setting_the_size_in_place", Call::SetSize, {Failing(Call::CreateBeside, Outcome::Refused)}, true},
    {"writing_in_place", Call::WriteAt, {Failing(Call::CreateBeside, Outcome::Refused)}, true},
    {"syncing_in_place", Call::Sync, {Failing(Call::CreateBeside, Outcome::Refused)}, true},
};

