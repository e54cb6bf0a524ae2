#include "app/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(ErrorNumberFor, MapsHostErrorsToTheRunsNumbers) {
    struct Case {
        int hostError;
        Direction direction;
        int number;
    };
    const Case cases[] = {
        {ENOENT, Direction::Reading, 2},       {ENOTDIR, Direction::Reading, 3},
        {ENAMETOOLONG, Direction::Writing, 3}, {EMFILE, Direction::Reading, 4},
        {ENFILE, Direction::Writing, 4},       {EACCES, Direction::Reading, 5},
        {EPERM, Direction::Writing, 5},        {EISDIR, Direction::Writing, 5},
        {ENOSPC, Direction::Writing, 101},     {EDQUOT, Direction::Writing, 101},
        {EROFS, Direction::Writing, 150},      {ENODEV, Direction::Reading, 152},
        {ENXIO, Direction::Writing, 152},      {EIO, Direction::Reading, 161},
        {EIO, Direction::Writing, 160},        {EBADF, Direction::Reading, 162},
        {EINVAL, Direction::Writing, 162},     {EFBIG, Direction::Writing, 162},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorNumberFor(c.hostError, c.direction), c.number) << "errno " << c.hostError;
}

}  // namespace
