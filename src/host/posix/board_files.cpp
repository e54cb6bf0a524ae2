// Reading the board's files: only as many bytes as the page needs, and the size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/board_files.h"
#include "host/posix/host_errors.h"

namespace {

const char* const kNotAFile = "not a regular file or device";

bool IsReadableKind(mode_t mode) { return S_ISREG(mode) || S_ISCHR(mode) || S_ISBLK(mode); }

Failure ReadFailure(const std::string& operation, const std::string& name, int error) {
    return FileFailure(operation, name, error, Direction::Reading);
}

struct OpenedFile {
    int handle = -1;
    struct stat info {};
};

// Opens read-only, since nothing here ever writes the board's files.
Result<OpenedFile> OpenForReading(const std::string& name) {
    OpenedFile file;
    do file.handle = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    while (file.handle < 0 && errno == EINTR);
    if (file.handle < 0) {
        int error = errno;
        struct stat info;
        if (error == ENXIO && stat(name.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
            return {{}, Failure{ErrorNumber::AccessDenied, "open " + name + ": " + kNotAFile}};
        return {{}, ReadFailure("open", name, error)};
    }
    std::optional<Failure> failure;
    if (fstat(file.handle, &file.info) != 0)
        failure = Failure{ErrorNumberFor(errno, Direction::Reading),
                          "open " + name + ": " + std::strerror(errno)};
    else if (S_ISDIR(file.info.st_mode))
        failure = Failure{ErrorNumber::AccessDenied, "open " + name + ": " + std::strerror(EISDIR)};
    else if (!IsReadableKind(file.info.st_mode))
        failure = Failure{ErrorNumber::AccessDenied, "open " + name + ": " + kNotAFile};
    if (failure) {
        close(file.handle);
        return {{}, failure};
    }
    return {file, {}};
}

// Reads up to `count` bytes from the start; fewer only at the end of the file.
std::optional<Failure> ReadStart(int handle, const std::string& name, std::size_t count,
                                 std::string& bytes) {
    bytes.resize(count);
    std::size_t got = 0;
    while (got < count) {
        ssize_t read_ = read(handle, bytes.data() + got, count - got);
        if (read_ < 0 && errno == EINTR) continue;
        if (read_ < 0) return ReadFailure("read", name, errno);
        if (read_ == 0) break;
        got += static_cast<std::size_t>(read_);
    }
    bytes.resize(got);
    return std::nullopt;
}

// A device has no size to tell: it is read through to its end.
std::optional<Failure> MeasureStream(int handle, const std::string& name, std::uint64_t& size) {
    char block[64 * 1024];
    for (;;) {
        ssize_t got = read(handle, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return ReadFailure("read", name, errno);
        if (got == 0) return std::nullopt;
        size += static_cast<std::uint64_t>(got);
    }
}

}  // namespace

Result<BoardFileBytes> ReadBoardFile(const std::string& name, std::size_t needed) {
    Result<OpenedFile> opened = OpenForReading(name);
    if (opened.failure) return {{}, opened.failure};
    const OpenedFile& file = opened.value;
    Result<BoardFileBytes> result{{true, {}, 0}, {}};
    // A regular file's remaining records follow from its size, so a board with years of
    // callers costs no more than one with a few.
    bool regular = S_ISREG(file.info.st_mode);
    std::uint64_t size = static_cast<std::uint64_t>(file.info.st_size);
    std::size_t wanted = regular && size < needed ? static_cast<std::size_t>(size) : needed;
    result.failure = ReadStart(file.handle, name, wanted, result.value.bytes);
    result.value.size = regular ? size : result.value.bytes.size();
    if (!result.failure && !regular)
        result.failure = MeasureStream(file.handle, name, result.value.size);
    if (close(file.handle) != 0 && !result.failure)
        result.failure = ReadFailure("close", name, errno);
    return result;
}
