#pragma once

#include <cstddef>

// Which of the calls that put the bulletin in place fails, and how.
enum class FailingStep { None, Create, Write, ShortWrites, Sync, Close, Rename };

struct HostFault {
    FailingStep step = FailingStep::None;
    int error = 0;  // errno of the failure; 0 makes a write store nothing
};

extern HostFault hostFault;
