#include "host/posix/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(ErrorNumberFor, MapsHostErrorsToTheRunsNumbers) {
    struct Case {
        int hostError;
        Direction direction;
        ErrorNumber number;
    };
    const Case cases[] = {
        {ENOENT, Direction::Reading, ErrorNumber::FileNotFound},
        {ENOTDIR, Direction::Reading, ErrorNumber::PathNotFound},
        {ENAMETOOLONG, Direction::Writing, ErrorNumber::PathNotFound},
        {EMFILE, Direction::Reading, ErrorNumber::TooManyOpenFiles},
        {ENFILE, Direction::Writing, ErrorNumber::TooManyOpenFiles},
        {EACCES, Direction::Reading, ErrorNumber::AccessDenied},
        {EPERM, Direction::Writing, ErrorNumber::AccessDenied},
        {EISDIR, Direction::Writing, ErrorNumber::AccessDenied},
        {ENOSPC, Direction::Writing, ErrorNumber::DiskFull},
        {EDQUOT, Direction::Writing, ErrorNumber::DiskFull},
        {EROFS, Direction::Writing, ErrorNumber::WriteProtected},
        {ENODEV, Direction::Reading, ErrorNumber::DriveNotReady},
        {ENXIO, Direction::Writing, ErrorNumber::DriveNotReady},
        {EIO, Direction::Reading, ErrorNumber::ReadFault},
        {EIO, Direction::Writing, ErrorNumber::WriteFault},
        {EBADF, Direction::Reading, ErrorNumber::GeneralFailure},
        {EINVAL, Direction::Writing, ErrorNumber::GeneralFailure},
        {EFBIG, Direction::Writing, ErrorNumber::DiskFull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorNumberFor(c.hostError, c.direction), c.number) << "errno " << c.hostError;
}

}  // namespace
