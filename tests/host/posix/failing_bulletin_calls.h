#pragma once

#include <cstddef>
#include <vector>

// Which of the calls that put the bulletin in place fails, and how.
enum class FailingStep { None, Create, Reserve, Write, ShortWrites, Sync, Close, Rename };

struct HostFault {
    FailingStep step = FailingStep::None;
    int error = 0;  // errno of the failure; 0 makes a write store nothing
};

// Every call of each step named here fails.
extern std::vector<HostFault> hostFaults;
