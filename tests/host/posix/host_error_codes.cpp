#include "host_error_codes.h"

#include <cerrno>

HostError CodeFor(Condition condition) {
    switch (condition) {
        case Condition::DiskFull:
            return ENOSPC;
        case Condition::IoError:
            return EIO;
        case Condition::ReadOnly:
            return EROFS;
        case Condition::AccessDenied:
            return EACCES;
        case Condition::NotPermitted:
            return EPERM;
        case Condition::NameTaken:
            return EEXIST;
        case Condition::CrossDevice:
            return EXDEV;
        case Condition::Unsupported:
            return EOPNOTSUPP;
        case Condition::NotFound:
            return ENOENT;
        case Condition::Other:
            break;
    }
    return ENOMEM;
}
