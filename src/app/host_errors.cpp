/*
 * Folds errno values into the run's smaller set of error numbers, several causes sharing one; a
 * code not listed gives 162. The direction matters only for EIO.
 */
#include "app/host_errors.h"

#include <cerrno>

int ErrorNumberFor(int hostError, Direction direction) {
    switch (hostError) {
        case ENOENT:
            return 2;
        case ENOTDIR:
        case ENAMETOOLONG:
            return 3;
        case EMFILE:
        case ENFILE:
            return 4;
        case EACCES:
        case EPERM:
        case EISDIR:
            return 5;
        case ENOSPC:
        case EDQUOT:
            return 101;
        case EROFS:
            return 150;
        case ENODEV:
        case ENXIO:
            return 152;
        case EIO:
            return direction == Direction::Reading ? 161 : 160;
        default:
            return 162;
    }
}
