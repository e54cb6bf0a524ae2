// errno as the rules above the table read it: the outcome, and so the run's number.
#include "host/posix/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "host/file_failure.h"

namespace {

TEST(StatusOf, GivesEachErrorItsOutcomeAndTheRunItsNumber) {
    struct Case {
        int error;
        Outcome outcome;
        Direction direction;
        ErrorNumber number;
    };
    const Case cases[] = {
        {ENOENT, Outcome::Missing, Direction::Reading, ErrorNumber::FileNotFound},
        {ENOTDIR, Outcome::NoPath, Direction::Reading, ErrorNumber::PathNotFound},
        {ENAMETOOLONG, Outcome::NameTooLong, Direction::Writing, ErrorNumber::PathNotFound},
        {EMFILE, Outcome::TooManyOpen, Direction::Reading, ErrorNumber::TooManyOpenFiles},
        {ENFILE, Outcome::TooManyOpen, Direction::Writing, ErrorNumber::TooManyOpenFiles},
        {EACCES, Outcome::Refused, Direction::Reading, ErrorNumber::AccessDenied},
        {EPERM, Outcome::NotPermitted, Direction::Writing, ErrorNumber::AccessDenied},
        {EISDIR, Outcome::IsDirectory, Direction::Writing, ErrorNumber::AccessDenied},
        {ENOSPC, Outcome::NoRoom, Direction::Writing, ErrorNumber::DiskFull},
        {EDQUOT, Outcome::NoRoom, Direction::Writing, ErrorNumber::DiskFull},
        {EFBIG, Outcome::NoRoom, Direction::Writing, ErrorNumber::DiskFull},
        {EROFS, Outcome::ReadOnlyDisk, Direction::Writing, ErrorNumber::WriteProtected},
        {ENODEV, Outcome::NotReady, Direction::Reading, ErrorNumber::DriveNotReady},
        {ENXIO, Outcome::NotReady, Direction::Writing, ErrorNumber::DriveNotReady},
        {EIO, Outcome::IoError, Direction::Reading, ErrorNumber::ReadFault},
        {EIO, Outcome::IoError, Direction::Writing, ErrorNumber::WriteFault},
        {EEXIST, Outcome::NameTaken, Direction::Writing, ErrorNumber::GeneralFailure},
        {EBUSY, Outcome::Busy, Direction::Writing, ErrorNumber::GeneralFailure},
        {EXDEV, Outcome::CrossDevice, Direction::Writing, ErrorNumber::GeneralFailure},
        {EINVAL, Outcome::Unsupported, Direction::Writing, ErrorNumber::GeneralFailure},
        {EOPNOTSUPP, Outcome::Unsupported, Direction::Writing, ErrorNumber::GeneralFailure},
        {EINTR, Outcome::Interrupted, Direction::Writing, ErrorNumber::GeneralFailure},
        {EAGAIN, Outcome::WouldBlock, Direction::Writing, ErrorNumber::GeneralFailure},
        {EBADF, Outcome::Other, Direction::Reading, ErrorNumber::GeneralFailure},
        {ELOOP, Outcome::Other, Direction::Reading, ErrorNumber::GeneralFailure},
    };
    for (const Case& c : cases) {
        Status status = StatusOf(c.error);
        EXPECT_EQ(status.outcome, c.outcome) << "errno " << c.error;
        EXPECT_EQ(status.code, static_cast<HostError>(c.error));
        EXPECT_EQ(NumberFor(status.outcome, c.direction), c.number) << "errno " << c.error;
    }
}

// An outcome the rules found themselves is worded as the error that stands for it; a
// missing directory as the file it was looked for as.
TEST(Describe, WordsAnOutcomeWithoutAnErrorAsTheErrorThatStandsForIt) {
    EXPECT_EQ(Describe(StatusOf(EDQUOT)), std::strerror(EDQUOT));
    EXPECT_EQ(Describe({Outcome::NoRoom, 0}), std::strerror(ENOSPC));
    EXPECT_EQ(Describe({Outcome::IsDirectory, 0}), std::strerror(EISDIR));
    EXPECT_EQ(Describe({Outcome::NoPath, 0}), std::strerror(ENOENT));
    EXPECT_EQ(Describe({Outcome::TooManyLinks, 0}), std::strerror(ELOOP));
    EXPECT_EQ(NumberFor(Outcome::TooManyLinks, Direction::Reading), ErrorNumber::GeneralFailure);
}

}  // namespace
