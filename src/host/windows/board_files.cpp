// Reading the board's files: only as many bytes as the page needs, and the size.
#include "host/board_files.h"

#include <windows.h>

#include <algorithm>

#include "host/windows/host_errors.h"
#include "host/windows/wide_text.h"

namespace {

const char* const kNotAFile = "not a regular file or device";

// One read asks for no more than this; ReadFile counts in 32 bits.
constexpr std::size_t kLargestRead = 1 << 30;

Failure ReadFailure(const std::string& operation, const std::string& name, DWORD error) {
    return FileFailure(operation, name, error, Direction::Reading);
}

// Read-only and shared every way, since the board's own software may have the file open
// while the run reads it, and nothing here ever writes it.
HANDLE OpenForReading(const std::string& name) {
    return CreateFileW(Widen(name).c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads up to `wanted` bytes; fewer at the end of the file. Zero bytes is the end.
std::optional<Failure> ReadSome(HANDLE handle, const std::string& name, char* into,
                                std::size_t wanted, DWORD& got) {
    DWORD asked = static_cast<DWORD>(std::min(wanted, kLargestRead));
    if (ReadFile(handle, into, asked, &got, nullptr)) return std::nullopt;
    DWORD error = GetLastError();
    got = 0;
    // A device or pipe tells its end this way.
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return std::nullopt;
    return ReadFailure("read", name, error);
}

// Reads up to `count` bytes from the start; fewer only at the end of the file.
std::optional<Failure> ReadStart(HANDLE handle, const std::string& name, std::size_t count,
                                 std::string& bytes) {
    bytes.resize(count);
    std::size_t total = 0;
    while (total < count) {
        DWORD got = 0;
        if (std::optional<Failure> failure =
                ReadSome(handle, name, bytes.data() + total, count - total, got))
            return failure;
        if (got == 0) break;
        total += got;
    }
    bytes.resize(total);
    return std::nullopt;
}

// A device has no size to tell: it is read through to its end.
std::optional<Failure> MeasureStream(HANDLE handle, const std::string& name, std::uint64_t& size) {
    char block[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (std::optional<Failure> failure = ReadSome(handle, name, block, sizeof block, got))
            return failure;
        if (got == 0) return std::nullopt;
        size += got;
    }
}

}  // namespace

// The file system ignores case, so the name is found as it is.
std::string FindStatusFile() { return "Status.Dat"; }

std::string HostDataPath(const std::string& dataPath) { return FromCodePage437(dataPath); }

// A data path is a Windows path already: "C:\BBS\DATA\" from the drive's root, "C:DATA\"
// from the drive's current directory and "DATA\" from the current one, as DOS read them.
Result<std::string> FindDataFile(const std::string& dataPath, const std::string& fileName) {
    return {HostDataPath(dataPath) + fileName, {}};
}

Result<BoardFileBytes> ReadBoardFile(const std::string& name, std::size_t needed) {
    HANDLE handle = OpenForReading(name);
    if (handle == INVALID_HANDLE_VALUE) return {{}, ReadFailure("open", name, GetLastError())};
    DWORD type = GetFileType(handle);
    if (type != FILE_TYPE_DISK && type != FILE_TYPE_CHAR) {
        CloseHandle(handle);
        return {{}, Failure{ErrorNumber::AccessDenied, "open " + name + ": " + kNotAFile}};
    }
    Result<BoardFileBytes> result{{true, {}, 0}, {}};
    // A file's remaining records follow from its size, so a board with years of callers
    // costs no more than one with a few.
    LARGE_INTEGER size{};
    bool sized = type == FILE_TYPE_DISK && GetFileSizeEx(handle, &size);
    if (type == FILE_TYPE_DISK && !sized)
        result.failure = ReadFailure("read", name, GetLastError());
    std::uint64_t length = sized ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    std::size_t wanted = sized && length < needed ? static_cast<std::size_t>(length) : needed;
    if (!result.failure) result.failure = ReadStart(handle, name, wanted, result.value.bytes);
    result.value.size = sized ? length : result.value.bytes.size();
    if (!result.failure && !sized) result.failure = MeasureStream(handle, name, result.value.size);
    if (!CloseHandle(handle) && !result.failure)
        result.failure = ReadFailure("close", name, GetLastError());
    return result;
}
