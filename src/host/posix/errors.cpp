#include "host/posix/errors.h"

#include <cerrno>
#include <cstring>

namespace {

struct Meaning {
    int error;
    Outcome outcome;
};

// The first errno of each outcome is the one that words it when the rules found it.
constexpr Meaning kMeanings[] = {
    {ENOENT, Outcome::Missing},        {ENOTDIR, Outcome::NoPath},
    {ENAMETOOLONG, Outcome::NameTooLong}, {EEXIST, Outcome::NameTaken},      {EISDIR, Outcome::IsDirectory},
    {EACCES, Outcome::Refused},        {EPERM, Outcome::NotPermitted},
    {ENOSPC, Outcome::NoRoom},         {EDQUOT, Outcome::NoRoom},
    {EFBIG, Outcome::NoRoom},          {EROFS, Outcome::ReadOnlyDisk},
    {ENODEV, Outcome::NotReady},       {ENXIO, Outcome::NotReady},
    {EIO, Outcome::IoError},           {EMFILE, Outcome::TooManyOpen},
    {ENFILE, Outcome::TooManyOpen},    {EBUSY, Outcome::Busy},
    {EXDEV, Outcome::CrossDevice},     {EOPNOTSUPP, Outcome::Unsupported},
    {ENOTSUP, Outcome::Unsupported},   {EINVAL, Outcome::Unsupported},
    {ENOSYS, Outcome::Unsupported},    {EINTR, Outcome::Interrupted},
    {EAGAIN, Outcome::WouldBlock},     {EWOULDBLOCK, Outcome::WouldBlock},
};

}  // namespace

Status StatusOf(int error) {
    if (error == 0) return {};
    for (const Meaning& meaning : kMeanings)
        if (meaning.error == error) return {meaning.outcome, static_cast<HostError>(error)};
    return {Outcome::Other, static_cast<HostError>(error)};
}

Status ResultStatus(int result) { return result < 0 ? StatusOf(errno) : Status{}; }

std::string Describe(const Status& status) {
    int error = static_cast<int>(status.code);
    // A missing directory is worded as the missing file it was looked for as.
    if (error == 0 && status.is(Outcome::NoPath)) error = ENOENT;
    // Too many links is the walk's own count. The kernel's ELOOP is not mapped to it, since
    // it also says that a link was met where none was to be followed.
    if (error == 0 && status.is(Outcome::TooManyLinks)) error = ELOOP;
    for (const Meaning& meaning : kMeanings)
        if (error == 0 && meaning.outcome == status.outcome) error = meaning.error;
    return error == 0 ? "failed" : std::strerror(error);
}
