// Reading the board's files: only as many bytes as the page needs, and the size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "host/board_files.h"
#include "host/posix/host_errors.h"
#include "host/posix/name_walk.h"

namespace {

const char* const kNotAFile = "not a regular file";

Failure ReadFailure(const std::string& operation, const std::string& name, int error) {
    return FileFailure(operation, name, error, Direction::Reading);
}

struct OpenedFile {
    int handle = -1;
    struct stat info {};
};

// Opens read-only, since nothing here ever writes the board's files. Its name is walked as
// the bulletin's is, so a run as root follows no link a board's user made to a file that is
// not the board's, and anything but a regular file is refused before it is opened: a FIFO
// would hold the run, a device can be endless.
Result<OpenedFile> OpenForReading(const std::string& name) {
    Result<WalkedName> walked = WalkName(name, "open", Direction::Reading);
    if (!walked.ok()) return walked.failure();
    WalkedName& found = walked.value();
    OpenedFile file;
    std::optional<Failure> failure;
    if (found.node < 0)
        failure = ReadFailure("open", name, ENOENT);
    else if (S_ISDIR(found.file.st_mode))
        failure = Failure{ErrorNumber::AccessDenied, "open " + name + ": " + std::strerror(EISDIR)};
    else if (!S_ISREG(found.file.st_mode))
        failure = Failure{ErrorNumber::AccessDenied, "open " + name + ": " + kNotAFile};
    if (!failure) {
        do file.handle = OpenWalked(found, O_RDONLY | O_NONBLOCK);
        while (file.handle < 0 && errno == EINTR);
        if (file.handle < 0 || fstat(file.handle, &file.info) != 0)
            failure = ReadFailure("open", name, errno);
    }
    CloseWalked(found);
    if (failure && file.handle >= 0) close(file.handle);
    if (failure) return *failure;
    return file;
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

// A board file being written shows it in its size or its times.
bool Changed(const struct stat& before, const struct stat& after) {
    return before.st_size != after.st_size || before.st_mtim.tv_sec != after.st_mtim.tv_sec ||
           before.st_mtim.tv_nsec != after.st_mtim.tv_nsec ||
           before.st_ctim.tv_sec != after.st_ctim.tv_sec ||
           before.st_ctim.tv_nsec != after.st_ctim.tv_nsec;
}

}  // namespace

Result<BoardFileBytes> ReadBoardFile(const std::string& name, std::size_t needed) {
    Result<OpenedFile> opened = OpenForReading(name);
    if (!opened.ok()) {
        Failure failure = opened.failure();
        failure.stage = FailureStage::NotOpened;
        return failure;
    }
    const OpenedFile& file = opened.value();
    // The remaining records follow from the size, so a board with years of callers costs
    // no more than one with a few.
    BoardFileBytes read{{}, static_cast<std::uint64_t>(file.info.st_size)};
    std::size_t wanted = read.size < needed ? static_cast<std::size_t>(read.size) : needed;
    std::optional<Failure> failure = ReadStart(file.handle, name, wanted, read.bytes);
    struct stat after;
    if (!failure && fstat(file.handle, &after) == 0 && Changed(file.info, after))
        failure =
            Failure{ErrorNumber::GeneralFailure, "read " + name + ": changed while it was read",
                    FailureStage::ChangedWhileRead};
    if (close(file.handle) != 0 && !failure) failure = ReadFailure("close", name, errno);
    if (failure) return *failure;
    return read;
}
