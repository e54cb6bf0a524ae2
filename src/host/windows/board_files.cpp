// Reading the board's files: only as many bytes as the page needs, and the size.
#include "host/board_files.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "host/clock.h"
#include "host/held_file_pauses.h"
#include "host/windows/board_owner.h"
#include "host/windows/file_identity.h"
#include "host/windows/full_path.h"
#include "host/windows/host_errors.h"
#include "host/windows/wide_text.h"

namespace {

const char* const kNotAFile = "not a regular file";

// One read asks for no more than this; ReadFile counts in 32 bits.
constexpr std::size_t kLargestRead = 1 << 30;

Failure ReadFailure(const std::string& operation, const std::string& name, DWORD error) {
    return FileFailure(operation, name, error, Direction::Reading);
}

// Read-only and shared every way, since the board's own software may have the file open
// while the run reads it, and nothing here ever writes it.
HANDLE OpenForReading(const std::string& name) {
    return CreateFileW(Widen(name).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads up to `wanted` bytes; fewer at the end of the file. Zero bytes is the end.
std::optional<Failure> ReadSome(HANDLE handle, const std::string& name, char* into,
                                std::size_t wanted, DWORD& got, DWORD& error) {
    DWORD asked = static_cast<DWORD>(std::min(wanted, kLargestRead));
    if (ReadFile(handle, into, asked, &got, nullptr)) return std::nullopt;
    error = GetLastError();
    got = 0;
    // A device or pipe tells its end this way.
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) {
        error = 0;
        return std::nullopt;
    }
    return ReadFailure("read", name, error);
}

// Reads up to `count` bytes from the start; fewer only at the end of the file.
std::optional<Failure> ReadStart(HANDLE handle, const std::string& name, std::size_t count,
                                 std::string& bytes, DWORD& error) {
    bytes.resize(count);
    std::size_t total = 0;
    while (total < count) {
        DWORD got = 0;
        if (std::optional<Failure> failure =
                ReadSome(handle, name, bytes.data() + total, count - total, got, error))
            return failure;
        if (got == 0) break;
        total += got;
    }
    bytes.resize(total);
    return std::nullopt;
}

// What shows that the board wrote a file: its size and its last write.
struct FileStamp {
    std::uint64_t size = 0;
    FILETIME written{};
};

bool StampOf(HANDLE handle, FileStamp& stamp) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) return false;
    stamp.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    stamp.written = info.ftLastWriteTime;
    return true;
}

bool Changed(const FileStamp& before, const FileStamp& after) {
    return before.size != after.size || CompareFileTime(&before.written, &after.written) != 0;
}

// How a board that holds its file says so: sharing nothing, or locking the bytes the run
// reads.
bool HeldByTheBoard(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// One try at reading the file; `held` says whether the board's sharing or lock refused it.
Result<BoardFileBytes> ReadOnce(const std::string& name, std::size_t needed, bool& held) {
    HANDLE handle = OpenForReading(name);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        held = HeldByTheBoard(error);
        // Windows refuses a directory as a denied access, which says too little.
        DWORD attributes = GetFileAttributesW(Widen(name).c_str());
        if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY))
            error = kIsADirectory;
        Failure failure = ReadFailure("open", name, error);
        // A file the board holds is no missing file: a Status.Dat in use gets no notice.
        if (!held) failure.stage = FailureStage::NotOpened;
        return failure;
    }
    // Anything but a file on disk is refused before a byte is read: a device can be endless.
    FileStamp before;
    if (GetFileType(handle) != FILE_TYPE_DISK || !StampOf(handle, before)) {
        CloseHandle(handle);
        return Failure{ErrorNumber::AccessDenied, "open " + name + ": " + kNotAFile,
                       FailureStage::NotOpened};
    }
    // A file's remaining records follow from its size, so a board with years of callers
    // costs no more than one with a few.
    std::size_t wanted = before.size < needed ? static_cast<std::size_t>(before.size) : needed;
    BoardFileBytes read{{}, before.size};
    DWORD error = 0;
    std::optional<Failure> failure = ReadStart(handle, name, wanted, read.bytes, error);
    held = failure && HeldByTheBoard(error);
    FileStamp after;
    if (!failure && StampOf(handle, after) && Changed(before, after))
        failure =
            Failure{ErrorNumber::GeneralFailure, "read " + name + ": changed while it was read",
                    FailureStage::ChangedWhileRead};
    if (!CloseHandle(handle) && !failure) failure = ReadFailure("close", name, GetLastError());
    if (failure) return *failure;
    return read;
}

}  // namespace

// The file system ignores case, so the name is found as it is.
std::string FindStatusFile() { return "Status.Dat"; }

std::string HostDataPath(const std::string& dataPath) { return FromCodePage437(dataPath); }

// A data path is a Windows path already: "C:\BBS\DATA\" from the drive's root, "C:DATA\"
// from the drive's current directory and "DATA\" from the current one, as DOS read them.
Result<std::string> FindDataFile(const std::string& dataPath, const std::string& fileName) {
    return TranslatedDataFile(dataPath, fileName);
}

std::string TranslatedDataFile(const std::string& dataPath, const std::string& fileName) {
    return HostDataPath(dataPath) + fileName;
}

std::string HostDataDirectory(const std::string& dataPath) {
    return Narrow(FullDirectoryOf(Widen(HostDataPath(dataPath) + "Laston.Dat")));
}

Result<BoardFileBytes> ReadBoardFile(const std::string& name, std::size_t needed) {
    // A run with every right reads no board file where another user could have put a link
    // to any file in its place, or in the way to it: parts of it would go on the page.
    if (std::optional<std::string> refusal = EveryRightRefusalToRead(Widen(name), name))
        return Failure{ErrorNumber::AccessDenied, "open " + name + ": " + *refusal,
                       FailureStage::Other};
    // The board writes its files in moments, so a file it holds is waited for as the
    // bulletin is.
    for (std::size_t tries = 0;; ++tries) {
        bool held = false;
        Result<BoardFileBytes> read = ReadOnce(name, needed, held);
        if (!held || tries == std::size(kHeldFilePauses)) return read;
        Pause(kHeldFilePauses[tries]);
    }
}
