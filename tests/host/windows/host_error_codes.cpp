#include "host_error_codes.h"

#include <windows.h>

HostError CodeFor(Condition condition) {
    switch (condition) {
        case Condition::DiskFull:
            return ERROR_DISK_FULL;
        case Condition::IoError:
            return ERROR_WRITE_FAULT;
        case Condition::ReadOnly:
            return ERROR_WRITE_PROTECT;
        case Condition::AccessDenied:
        case Condition::NotPermitted:
            return ERROR_ACCESS_DENIED;
        case Condition::NameTaken:
            return ERROR_FILE_EXISTS;
        case Condition::CrossDevice:
            return ERROR_NOT_SAME_DEVICE;
        case Condition::Unsupported:
            return ERROR_NOT_SUPPORTED;
        case Condition::NotFound:
            return ERROR_FILE_NOT_FOUND;
        case Condition::Other:
            break;
    }
    return ERROR_NOT_ENOUGH_MEMORY;
}
