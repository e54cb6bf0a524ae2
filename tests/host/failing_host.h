#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "host/host_calls.h"

// A wrapper around a host's calls, as a system-call table with the real call as its
// default entry: each call goes to the wrapped host's own unless the plan says it fails,
// and the calls are logged in order.
enum class Call {
    Locate,
    OpenForReading,
    OpenExisting,
    OpenStream,
    CreateBeside,
    CarryAccess,
    ReadAt,
    Write,
    WriteAt,
    Reserve,
    SetSize,
    Sync,
    Close,
    PutInPlace,
    SyncDirectory,
    SyncFileSystem,
    RemoveUnheld,
    RemovePending,
    BecomeUser,
    WaitForRoom,
};

const char* NameOf(Call call);

struct Fault {
    Call call;
    Status status{Outcome::Other, 0};  // for a write, Done stores nothing
    int times = -1;                    // how many calls fail; -1: every one
    int after = 0;                     // how many calls succeed before the first that fails
};

// A fault of `outcome`, as every host means it, with no code of its own.
Fault Failing(Call call, Outcome outcome, int times = -1, int after = 0);

struct FaultPlan {
    FaultPlan() = default;
    explicit FaultPlan(std::vector<Fault> planned) : faults(std::move(planned)) {}

    std::vector<Fault> faults;
    bool shortWrites = false;            // each write stores one byte
    std::optional<Call> interruptAt;     // an interrupt arrives as this call is made
    int interruptAfter = 0;              // ... after it has been made this many times
    void (*interrupt)() = nullptr;       // how it arrives
    bool skipPauses = false;             // a wait is logged but not waited
    std::vector<Call> calls;             // what was called, in order
    std::vector<unsigned> pauses;        // the waits asked for
    std::uint64_t roomWaited = 0;        // how long, in all, it waited for a stream to take bytes
};

// The wrapped table; `plan` must outlive its use.
const HostCalls& FailingHostCalls(const HostCalls& base, FaultPlan& plan);

// The first call the plan fails that `host` does not have, which a test over that host
// cannot fail; none when it has every one.
std::optional<Call> CallNotOffered(const HostCalls& host, const FaultPlan& plan);
