// The host's side of reading the board's record files.
#include "data/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/fatal_error.h"

namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

std::size_t Unread(const RecordFile& file) { return file.buffer.size() - file.bufferStart; }

// Appends the next block to the buffer; false at the end of the file.
bool ReadBlock(RecordFile& file) {
    file.buffer.erase(0, file.bufferStart);
    file.bufferStart = 0;
    std::size_t had = file.buffer.size();
    file.buffer.resize(had + kReadBlock);
    ssize_t got;
    do got = read(file.handle, file.buffer.data() + had, kReadBlock);
    while (got < 0 && errno == EINTR);
    if (got < 0) FailFileOperation("read", file.name, errno, Direction::Reading);
    file.buffer.resize(had + static_cast<std::size_t>(got));
    return got > 0;
}

[[noreturn]] void FailCutShort(const RecordFile& file, std::int64_t record, std::size_t got) {
    FatalError(100, "read " + file.name + ": record " + std::to_string(record) + " is cut short (" +
                        std::to_string(got) + " of " + std::to_string(file.recordSize) + " bytes)");
}

// Why a board file could not be opened: the run's error number and the host's words.
struct OpenFailure {
    int number = 0;
    std::string reason;
};

const char* const kNotAFile = "not a regular file or device";

bool IsReadableKind(mode_t mode) { return S_ISREG(mode) || S_ISCHR(mode) || S_ISBLK(mode); }

// Opens read-only, since nothing here ever writes the board's files.
OpenFailure OpenForRecords(const std::string& name, std::size_t recordSize, RecordFile& file) {
    int handle;
    do handle = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    while (handle < 0 && errno == EINTR);
    if (handle < 0) {
        int error = errno;
        struct stat info;
        if (error == ENXIO && stat(name.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
            return {5, kNotAFile};
        return {FileErrorNumber(name, error, Direction::Reading), std::strerror(error)};
    }
    struct stat info;
    OpenFailure failure;
    if (fstat(handle, &info) != 0)
        failure = {ErrorNumberFor(errno, Direction::Reading), std::strerror(errno)};
    else if (S_ISDIR(info.st_mode))
        failure = {5, std::strerror(EISDIR)};
    else if (!IsReadableKind(info.st_mode))
        failure = {5, kNotAFile};
    if (failure.number != 0) {
        close(handle);
        return failure;
    }
    file = RecordFile{handle, name, recordSize, 0, {}, 0};
    return {};
}

}  // namespace

int TryOpenRecordFile(const std::string& name, std::size_t recordSize, RecordFile& file) {
    return OpenForRecords(name, recordSize, file).number;
}

RecordFile OpenRecordFile(const std::string& name, std::size_t recordSize) {
    RecordFile file;
    OpenFailure failure = OpenForRecords(name, recordSize, file);
    if (failure.number != 0) FatalError(failure.number, "open " + name + ": " + failure.reason);
    return file;
}

bool AtEndOfFile(RecordFile& file) { return Unread(file) == 0 && !ReadBlock(file); }

bool ReadWholeRecord(RecordFile& file, std::string& record) {
    while (Unread(file) < file.recordSize && ReadBlock(file)) {
    }
    std::size_t got = std::min(Unread(file), file.recordSize);
    record = file.buffer.substr(file.bufferStart, got);
    file.bufferStart += got;
    ++file.recordsRead;
    return got == file.recordSize;
}

std::string ReadRecord(RecordFile& file) {
    std::string record;
    if (!ReadWholeRecord(file, record)) FailCutShort(file, file.recordsRead, record.size());
    return record;
}

// A regular file's remaining records follow from its size, so a board with years of
// callers costs no more than one with a few; a stream is read through.
std::int64_t SkipRemainingRecords(RecordFile& file) {
    struct stat info;
    if (fstat(file.handle, &info) != 0)
        FailFileOperation("read", file.name, errno, Direction::Reading);
    std::int64_t remaining = 0;
    if (S_ISREG(info.st_mode)) {
        off_t position = lseek(file.handle, 0, SEEK_CUR);
        if (position < 0) FailFileOperation("read", file.name, errno, Direction::Reading);
        remaining = std::max<std::int64_t>(0, info.st_size - position) +
                    static_cast<std::int64_t>(Unread(file));
        file.buffer.clear();
        file.bufferStart = 0;
        lseek(file.handle, 0, SEEK_END);
    } else {
        for (bool more = true; more; more = ReadBlock(file)) {
            remaining += static_cast<std::int64_t>(Unread(file));
            file.bufferStart = file.buffer.size();
        }
    }
    std::int64_t whole = remaining / static_cast<std::int64_t>(file.recordSize);
    file.recordsRead += whole;
    std::size_t rest =
        static_cast<std::size_t>(remaining % static_cast<std::int64_t>(file.recordSize));
    if (rest > 0) FailCutShort(file, file.recordsRead + 1, rest);
    return whole;
}

void CloseRecordFile(RecordFile& file) {
    int handle = file.handle;
    file.handle = -1;
    if (close(handle) != 0) FailFileOperation("close", file.name, errno, Direction::Reading);
}
