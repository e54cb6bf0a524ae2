#include "host/posix/host_errors.h"

#include "host/posix/dos_paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

std::string DirectoryPart(const std::string& name) {
    std::string::size_type slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

}  // namespace

ErrorNumber ErrorNumberFor(int hostError, Direction direction) {
    switch (hostError) {
        case ENOENT:
            return ErrorNumber::FileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
            return ErrorNumber::PathNotFound;
        case EMFILE:
        case ENFILE:
            return ErrorNumber::TooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
            return ErrorNumber::AccessDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:  // past the file-size limit: as full as the disk may be for this run
            return ErrorNumber::DiskFull;
        case EROFS:
            return ErrorNumber::WriteProtected;
        case ENODEV:
        case ENXIO:
            return ErrorNumber::DriveNotReady;
        case EIO:
            return direction == Direction::Reading ? ErrorNumber::ReadFault
                                                   : ErrorNumber::WriteFault;
        default:
            return ErrorNumber::GeneralFailure;
    }
}

Failure FileFailure(const std::string& operation, const std::string& name, int hostError,
                    Direction direction) {
    ErrorNumber number = ErrorNumberFor(hostError, direction);
    if (hostError == ENOENT && !IsDirectory(DirectoryPart(name)))
        number = ErrorNumber::PathNotFound;
    return {number, operation + " " + name + ": " + std::strerror(hostError)};
}
