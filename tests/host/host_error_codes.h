#pragma once

#include "host/bulletin_host.h"

// What went wrong, named the same on every host; each host's tests give its own code.
enum class Condition {
    DiskFull,
    IoError,
    ReadOnly,
    AccessDenied,
    NotPermitted,
    NameTaken,
    CrossDevice,
    Unsupported,
    NotFound,
    Other,
};

HostError CodeFor(Condition condition);
