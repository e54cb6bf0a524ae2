#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/failure.h"
#include "failing_host.h"

// The cases of putting the bulletin in place that every host must meet the same way: the
// policy's table, run on the fake host in memory and on the real host's calls.

// A directory holding the bulletin, on the fake disk or on the host's own.
enum class Disk { Memory, Host };

struct Pages {
    explicit Pages(Disk disk);
    ~Pages();
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

    std::string Name(const std::string& entry) const;
    void Write(const std::string& entry, const std::string& bytes) const;
    std::string Read(const std::string& entry) const;
    std::vector<std::string> Entries() const;
    FileIdentity Identity(const std::string& entry) const;
    void Link(const std::string& existing, const std::string& entry) const;
    void Directory(const std::string& entry) const;
    const HostCalls& Calls() const;

    Disk disk;
    std::shared_ptr<void> temp;  // the host's directory, removed with everything in it
    std::string directory;
};

const char* NameOf(Disk disk);

extern const std::string kOldPage;
extern const std::string kNewPage;

// Makes and commits the bulletin `name` through `calls` as a run does; a failure removes
// what was half made, as the run's report of it would.
struct Committed {
    std::optional<Failure> failure;
    bool interrupted = false;
};
Committed CommitThrough(const HostCalls& calls, const std::string& name,
                      const std::vector<std::string>& boardFiles = {},
                      const std::string& page = kNewPage);

// An interrupt as a step is begun: the old page or the new one is in place, whole, and
// nothing is left beside it.
struct InterruptCase {
    const char* what;
    Call call;
    std::vector<Fault> faults;  // how the run got there
    bool newPage;               // the page in place afterwards
};
extern const std::vector<InterruptCase> kInterruptCases;
