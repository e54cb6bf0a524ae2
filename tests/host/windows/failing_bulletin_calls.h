#pragma once

#include <windows.h>

#include <vector>

// Which of the calls that put the bulletin in place fails, and how.
enum class FailingStep {
    None,
    Write,
    ShortWrites,
    Sync,
    Close,
    Replace,
    Move,
    ReplaceAfterRemoving
};

struct HostFault {
    FailingStep step = FailingStep::None;
    DWORD error = 0;  // GetLastError of the failure; 0 makes a write store nothing
    int times = -1;   // how many calls fail before the rest succeed; -1: all of them
};

extern HostFault hostFault;

// What the calls were asked: the waits between tries, and how often each was tried.
struct HostCalls {
    std::vector<DWORD> pauses;
    int replaces = 0;
    int moves = 0;
};

extern HostCalls hostCalls;
