#include "host/bulletin_file.h"

#include <windows.h>

#include <algorithm>

#include "host/windows/bulletin_calls.h"
#include "host/windows/host_errors.h"
#include "host/windows/pending_bulletin.h"
#include "host/windows/wide_text.h"

namespace {

// How the page reaches its name.
enum class BulletinWay {
    Replace,  // a new file beside the name, put in its place once complete
    InPlace,  // written into the old bulletin itself, when nothing else is allowed
    Direct,   // a console, port or NUL: nothing can be put in its place
};

struct BulletinFile {
    std::string name;          // as given, for reports
    std::wstring target;       // its full path
    std::wstring temporary;    // the new file beside it
    bool replacesOld = false;  // an old bulletin is there
    HANDLE handle = INVALID_HANDLE_VALUE;
    BulletinWay way = BulletinWay::Replace;
};

// The run's one bulletin.
BulletinFile bulletin;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The waits between tries at replacing an old bulletin that a reader holds open: about three
// seconds in all, short at first since most readers let go at once.
constexpr DWORD kRetryPauses[] = {10, 20, 40, 80, 160, 320, 640, 1000, 1000};

// One write asks for no more than this; WriteFile counts in 32 bits.
constexpr std::size_t kLargestWrite = 1 << 30;

Failure Fail(const char* operation, const BulletinFile& file, DWORD error) {
    return FileFailure(operation, file.name, error, Direction::Writing);
}

// What stops a file being replaced while a reader has it open.
bool IsHeldOpen(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
           error == ERROR_USER_MAPPED_FILE;
}

struct FileIdentity {
    DWORD type = FILE_TYPE_UNKNOWN;
    DWORD attributes = 0;
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
};

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.type == FILE_TYPE_DISK && b.type == FILE_TYPE_DISK && a.volume == b.volume &&
           a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}

// What `name` is, asking for no access to its contents, which no reader's sharing can
// refuse. Empty, with the error, when it cannot be opened at all.
std::optional<FileIdentity> Identify(const std::wstring& name, DWORD& error) {
    HANDLE handle = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return std::nullopt;
    }
    FileIdentity identity;
    identity.type = GetFileType(handle);
    BY_HANDLE_FILE_INFORMATION info{};
    if (identity.type == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info))
        identity = {FILE_TYPE_DISK, info.dwFileAttributes, info.dwVolumeSerialNumber,
                    info.nFileIndexHigh, info.nFileIndexLow};
    CloseHandle(handle);
    return identity;
}

std::wstring FullPath(const std::wstring& name) {
    DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    DWORD length = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return name;
    full.resize(length);
    return full;
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A name beside the target that no file has yet. The target's own name may already be as
// long as a directory entry can be, so only its start is used.
std::wstring TemporaryName(const std::wstring& target, unsigned attempt) {
    std::wstring::size_type slash = target.find_last_of(L"\\/");
    std::wstring directory = target.substr(0, slash + 1);
    std::wstring base = target.substr(slash + 1, 200);
    unsigned mark = (GetCurrentProcessId() * 2654435761u + GetTickCount() + attempt * 40503u);
    std::wstring suffix = L".";
    for (int digit = 0; digit < 6; ++digit, mark >>= 4) suffix += L"0123456789abcdef"[mark & 15];
    return directory + L"." + base + suffix;
}

// Makes the new file and registers it, with the control handler held off so that a Ctrl-C
// cannot come between the two and leave it behind. 0, or the error that refused it.
DWORD CreateTemporary(BulletinFile& file) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::wstring path = TemporaryName(file.target, attempt);
        PendingGuard guard;
        // Shared for deletion only, so that the control handler can remove it while open.
        HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            SetPendingBulletin(path);
            file.temporary = path;
            file.handle = handle;
            return 0;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return error;
    }
    return ERROR_FILE_EXISTS;
}

// Opens the old bulletin to write the page into it. False, with the error, when refused.
bool OpenInPlace(BulletinFile& file) {
    file.way = BulletinWay::InPlace;
    file.handle =
        CreateFileW(file.target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file.handle != INVALID_HANDLE_VALUE;
}

Result<BulletinFile> OpenDirect(BulletinFile& file) {
    file.way = BulletinWay::Direct;
    file.handle =
        CreateFileW(file.target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (file.handle == INVALID_HANDLE_VALUE) return Fail("create", file, GetLastError());
    return file;
}

// Why an existing file must not be replaced: one of the board's own, a directory, or a file
// the user may not write. A reader holding it open is no reason: the replacement waits.
std::optional<Failure> RefuseExisting(const BulletinFile& file, const FileIdentity& existing,
                                      const std::vector<std::string>& boardFiles) {
    for (const std::string& boardFile : boardFiles) {
        DWORD ignored = 0;
        std::optional<FileIdentity> board = Identify(Widen(boardFile), ignored);
        if (board && SameFile(existing, *board))
            return Failure{ErrorNumber::AccessDenied,
                           "create " + file.name + ": is the board's own " + boardFile};
    }
    if (existing.type != FILE_TYPE_DISK) return std::nullopt;
    if (existing.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        return Fail("create", file, ERROR_ACCESS_DENIED);
    HANDLE probe = CreateFileW(file.target.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD error = probe == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
    if (error != 0 && error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION)
        return Fail("create", file, error);
    return std::nullopt;
}

// No Windows file system takes a longer name; it is refused before anything is written,
// rather than once the page is complete.
constexpr std::size_t kLongestName = 255;

bool NameTooLong(const std::wstring& target) {
    std::wstring::size_type slash = target.find_last_of(L"\\/");
    return (slash == std::wstring::npos ? target.size() : target.size() - slash - 1) > kLongestName;
}

Result<BulletinFile> Create(const std::string& name, const std::vector<std::string>& boardFiles) {
    BulletinFile file;
    file.name = name;
    file.target = FullPath(Widen(name));
    if (NameTooLong(file.target)) return Fail("create", file, ERROR_FILENAME_EXCED_RANGE);
    DWORD error = 0;
    std::optional<FileIdentity> existing = Identify(file.target, error);
    if (!existing && error != ERROR_FILE_NOT_FOUND) return Fail("create", file, error);
    if (existing) {
        if (std::optional<Failure> refused = RefuseExisting(file, *existing, boardFiles))
            return *refused;
        if (existing->type != FILE_TYPE_DISK) return OpenDirect(file);
        file.replacesOld = true;
    }
    error = CreateTemporary(file);
    if (error == 0) return file;
    // A directory that allows no new file may still let the old bulletin be written.
    if (error == ERROR_ACCESS_DENIED && file.replacesOld && OpenInPlace(file)) return file;
    return Fail("create", file, error);
}

std::optional<Failure> WriteAll(const BulletinFile& file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD wrote = 0;
        DWORD count = static_cast<DWORD>(std::min(bytes.size(), kLargestWrite));
        if (!WriteBulletinBytes(file.handle, bytes.data(), count, &wrote))
            return Fail("write", file, GetLastError());
        if (wrote == 0) return Fail("write", file, ERROR_DISK_FULL);
        bytes.remove_prefix(wrote);
    }
    return std::nullopt;
}

// The file system may only now report a write it had deferred.
std::optional<Failure> Close(BulletinFile& file) {
    HANDLE handle = file.handle;
    file.handle = INVALID_HANDLE_VALUE;
    if (!CloseBulletin(handle)) return Fail("close", file, GetLastError());
    return std::nullopt;
}

std::optional<Failure> WriteSyncAndClose(BulletinFile& file, std::string_view page) {
    if (std::optional<Failure> failure = WriteAll(file, page)) return failure;
    if (!SyncBulletin(file.handle)) return Fail("sync", file, GetLastError());
    return Close(file);
}

// Writes the page over the old bulletin's bytes, from its start, and cuts it off there.
std::optional<Failure> Overwrite(BulletinFile& file, std::string_view page) {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file.handle, start, nullptr, FILE_BEGIN))
        return Fail("write", file, GetLastError());
    if (std::optional<Failure> failure = WriteAll(file, page)) return failure;
    if (!SetEndOfFile(file.handle)) return Fail("write", file, GetLastError());
    if (!SyncBulletin(file.handle)) return Fail("sync", file, GetLastError());
    return Close(file);
}

// ReplaceFileW opens the old bulletin for deletion, which a reader that shares no deletion
// refuses; some versions of it then leave a scratch file beside it, so that open is asked
// for first on its own. 0, or the error that refused it.
DWORD OpenForDeletion(const std::wstring& path) {
    HANDLE handle = CreateFileW(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(handle);
    return 0;
}

DWORD MoveIntoPlace(const BulletinFile& file) {
    return MoveBulletin(file.temporary.c_str(), file.target.c_str()) ? 0 : GetLastError();
}

// One try at putting the new file in the bulletin's place. 0, or the error that stopped it.
DWORD PutInPlaceOnce(const BulletinFile& file) {
    if (!file.replacesOld) return MoveIntoPlace(file);
    if (DWORD refused = OpenForDeletion(file.target)) return refused;
    if (ReplaceBulletin(file.target.c_str(), file.temporary.c_str())) return 0;
    DWORD error = GetLastError();
    // ReplaceFileW may fail after taking the old bulletin away, or another program may
    // have removed it meanwhile: the new file then goes in as a new bulletin.
    return Exists(file.target) ? error : MoveIntoPlace(file);
}

// The try under a guard: a Ctrl-C waits until the new file is either in place or still
// beside the old one, and removes it only in the second case.
DWORD TryPuttingInPlace(const BulletinFile& file) {
    PendingGuard guard;
    DWORD error = PutInPlaceOnce(file);
    if (error == 0) ClearPendingBulletin();
    return error;
}

// A reader still holds the old bulletin after every try: the page is written into it, if
// the reader lets that happen, and the new file goes.
std::optional<Failure> OverwriteHeldBulletin(BulletinFile& file, std::string_view page) {
    if (!OpenInPlace(file)) return Fail("replace", file, GetLastError());
    std::optional<Failure> failure = Overwrite(file, page);
    RemovePendingBulletin();
    return failure;
}

std::optional<Failure> PutInPlace(BulletinFile& file, std::string_view page) {
    DWORD error = TryPuttingInPlace(file);
    for (DWORD pause : kRetryPauses) {
        if (!IsHeldOpen(error)) break;
        PauseBulletin(pause);
        error = TryPuttingInPlace(file);
    }
    if (error == 0) return std::nullopt;
    if (IsHeldOpen(error) && file.replacesOld) return OverwriteHeldBulletin(file, page);
    return Fail("replace", file, error);
}

std::optional<Failure> Commit(BulletinFile& file, std::string_view page) {
    switch (file.way) {
        case BulletinWay::Direct:
            if (std::optional<Failure> failure = WriteAll(file, page)) return failure;
            return Close(file);
        case BulletinWay::InPlace:
            return Overwrite(file, page);
        case BulletinWay::Replace:
            if (std::optional<Failure> failure = WriteSyncAndClose(file, page)) return failure;
            return PutInPlace(file, page);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Failure> CreateBulletin(const std::string& name,
                                      const std::vector<std::string>& boardFiles) {
    Result<BulletinFile> created = Create(name, boardFiles);
    if (!created.ok()) return created.failure();
    bulletin = created.value();
    return std::nullopt;
}

std::optional<Failure> CommitBulletin(std::string_view page) { return Commit(bulletin, page); }

void AbandonBulletin() {
    if (bulletin.handle != INVALID_HANDLE_VALUE) CloseHandle(bulletin.handle);
    bulletin.handle = INVALID_HANDLE_VALUE;
    RemovePendingBulletin();
}
