// The host's calls on Windows: wide names built from full paths, files opened by the name
// the link behind them has, and ReplaceFileW, which carries the old file's attributes and
// access list to the new one.
#include "host/host_calls.h"

#include <windows.h>

#include <algorithm>

#include "host/clock.h"
#include "host/name_locate.h"
#include "host/windows/access.h"
#include "host/windows/errors.h"
#include "host/windows/file_identity.h"
#include "host/windows/full_path.h"
#include "host/windows/interrupt_hold.h"
#include "host/windows/replace_calls.h"
#include "host/windows/wide_text.h"

namespace {

// One read or write asks for no more than this; ReadFile and WriteFile count in 32 bits.
constexpr std::size_t kLargestTransfer = 1 << 30;

HANDLE Handle(HostFile file) { return reinterpret_cast<HANDLE>(file); }

Status Outcome(BOOL succeeded) { return succeeded ? Status{} : LastStatus(); }

Status Opened(HANDLE handle, HostFile& file) {
    file = handle == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<HostFile>(handle);
    return handle == INVALID_HANDLE_VALUE ? LastStatus() : Status{};
}

// What `name` is, asking for no access to its contents, which no reader's sharing can
// refuse; for a run with every right, also who may change it. Missing, with the error, when
// it cannot be opened at all.
FileIdentity IdentifyWide(const std::wstring& name, DWORD& error, DWORD flags = 0) {
    bool everyRight = WindowsRunner().everyRight;
    HANDLE handle = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES | (everyRight ? READ_CONTROL : 0),
                                kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | kNoImpersonation | flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return {};
    }
    FileIdentity identity = IdentityOfHandle(handle);
    if (everyRight) AddStanding(handle, identity);
    CloseHandle(handle);
    return identity;
}

// Nothing of the name is there: no entry, no directory on the way, no drive, no share.
bool IsNotThere(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_DRIVE || error == ERROR_INVALID_NAME ||
           error == ERROR_BAD_PATHNAME || error == ERROR_NOT_READY || error == ERROR_BAD_NETPATH ||
           error == ERROR_BAD_NET_NAME;
}

FileIdentity IdentifyUnfollowed(const std::string& name, Status& why) {
    DWORD error = 0;
    FileIdentity identity = IdentifyWide(Widen(name), error, FILE_FLAG_OPEN_REPARSE_POINT);
    why = IsNotThere(error) ? Status{Outcome::Missing, error} : StatusOf(error);
    return identity;
}

FileIdentity IdentifyWithWhy(const std::string& name, Status& why) {
    DWORD error = 0;
    FileIdentity identity = IdentifyWide(Widen(name), error);
    why = StatusOf(error);
    return identity;
}

// A link that leads nowhere is listed, or opens as the reparse point it is.
bool IsListed(const std::string& name) {
    std::wstring wide = Widen(name);
    WIN32_FIND_DATAW found{};
    HANDLE search =
        FindFirstFileExW(wide.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        return true;
    }
    HANDLE link = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT |
                                  kNoImpersonation,
                              nullptr);
    if (link == INVALID_HANDLE_VALUE) return false;
    CloseHandle(link);
    return true;
}

FileIdentity Identify(const std::string& name) {
    DWORD ignored = 0;
    return IdentifyWide(Widen(name), ignored);
}

FileIdentity IdentifyOpen(HostFile file) { return IdentityOfHandle(Handle(file)); }

Status ListDirectory(const std::string& name, std::vector<std::string>& entries) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW((WithSeparator(Widen(name)) + L"*").c_str(), FindExInfoBasic,
                                     &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return LastStatus();
    do {
        std::wstring entry = found.cFileName;
        if (entry != L"." && entry != L"..") entries.push_back(Narrow(entry));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return {};
}

std::string FullName(const std::string& name) { return Narrow(FullPath(Widen(name))); }

std::wstring Beside(const Place& place, const std::string& entry) {
    return Widen(place.directoryName + entry);
}

// Read-only and shared every way, since the board's own software may have the file open
// while the run reads it, and nothing here ever writes it.
Status OpenForReading(const Place& place, HostFile& file) {
    return Opened(CreateFileW(Widen(place.path).c_str(), GENERIC_READ, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | kNoImpersonation, nullptr),
                  file);
}

Status OpenExisting(const Place& place, HostFile& file) {
    return Opened(CreateFileW(Widen(place.path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | kNoImpersonation,
                              nullptr),
                  file);
}

Status OpenStream(const Place& place, HostFile& file) {
    return Opened(CreateFileW(Widen(place.path).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              kNoImpersonation, nullptr),
                  file);
}

// Hidden, since Windows does not hide dot-names; temporary, so that the file system need
// not hurry it to the disk.
constexpr DWORD kUnfinished = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY;

// Shared for deletion only, so that the control handler can remove it while it is open;
// no other run can open it while it is, and so takes it for no file left behind.
Status CreateBeside(const Place& place, const std::string& newName, NewFileAccess,
                    HostFile& file) {
    return Opened(CreateFileW(Beside(place, newName).c_str(), GENERIC_WRITE | DELETE,
                              FILE_SHARE_DELETE, nullptr, CREATE_NEW, kUnfinished | kNoImpersonation,
                              nullptr),
                  file);
}

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

DWORD Portion(std::size_t count) { return static_cast<DWORD>(std::min(count, kLargestTransfer)); }

Status ReadAt(HostFile file, std::uint64_t offset, char* bytes, std::size_t count,
              std::size_t& got) {
    DWORD read = 0;
    OVERLAPPED at = At(offset);
    BOOL succeeded = ReadFile(Handle(file), bytes, Portion(count), &read, &at);
    got = read;
    // Reading at the end is no failure.
    return succeeded || GetLastError() == ERROR_HANDLE_EOF ? Status{} : LastStatus();
}

Status Write(HostFile file, const char* bytes, std::size_t count, std::size_t& wrote) {
    DWORD written = 0;
    BOOL succeeded = WriteFile(Handle(file), bytes, Portion(count), &written, nullptr);
    wrote = written;
    return Outcome(succeeded);
}

Status WriteAt(HostFile file, std::uint64_t offset, const char* bytes, std::size_t count,
               std::size_t& wrote) {
    DWORD written = 0;
    OVERLAPPED at = At(offset);
    BOOL succeeded = WriteFile(Handle(file), bytes, Portion(count), &written, &at);
    wrote = written;
    return Outcome(succeeded);
}

Status Reserve(HostFile file, std::uint64_t length) {
    // An allocation below the file's length would cut the file to it.
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(Handle(file), &size)) return LastStatus();
    if (length <= static_cast<std::uint64_t>(size.QuadPart)) return {};
    FILE_ALLOCATION_INFO room{};
    room.AllocationSize.QuadPart = static_cast<LONGLONG>(length);
    return Outcome(SetFileInformationByHandle(Handle(file), FileAllocationInfo, &room, sizeof room));
}

Status SetSize(HostFile file, std::uint64_t length) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return Outcome(SetFileInformationByHandle(Handle(file), FileEndOfFileInfo, &end, sizeof end));
}

Status Sync(HostFile file) { return Outcome(FlushFileBuffers(Handle(file))); }

Status Close(HostFile file) { return Outcome(CloseHandle(Handle(file))); }

// ReplaceFileW opens the old bulletin for deletion, which a reader that shares no deletion
// refuses; some versions of it then leave a scratch file beside it, so that open is asked
// for first on its own.
Status OpenForDeletion(const std::wstring& path) {
    HANDLE handle = CreateFileW(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | kNoImpersonation, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return ReplaceStatus(GetLastError());
    CloseHandle(handle);
    return {};
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

Status Replaced(BOOL succeeded) { return succeeded ? Status{} : ReplaceStatus(GetLastError()); }

// The complete page takes the old bulletin's attributes, or a new file's: never the marks
// of a file still being made.
Status TakeBulletinAttributes(const std::wstring& target, const std::wstring& made) {
    constexpr DWORD kKept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    DWORD old = GetFileAttributesW(target.c_str());
    DWORD kept = old == INVALID_FILE_ATTRIBUTES ? FILE_ATTRIBUTE_ARCHIVE : old & kKept;
    return Outcome(SetFileAttributesW(made.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL));
}

// Wine's ReplaceFileW moves the old bulletin to a scratch file ("rf" and four hex digits,
// ".tmp") beside it, and leaves it there when a reader maps it. The scratch file that is
// the very old bulletin is removed, at once or when the last reader lets go.
void RemoveScratchOfOld(const Place& place) {
    std::wstring directory = Widen(place.directoryName);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW((directory + L"rf*.tmp").c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring scratch = directory + found.cFileName;
        DWORD ignored = 0;
        if (!place.file.known || !IsSameFile(IdentifyWide(scratch, ignored), place.file)) continue;
        if (DeleteFileW(scratch.c_str())) continue;
        HANDLE handle = CreateFileW(scratch.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_DELETE_ON_CLOSE | kNoImpersonation, nullptr);
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// The new file goes in under the bulletin's name, replacing the old bulletin if there is
// one. ReplaceFileW may fail after taking the old bulletin away, or another program may
// have removed it meanwhile: the new file then goes in as a new bulletin.
Status ReplaceOldBulletin(const Place& place, const std::wstring& target,
                          const std::wstring& made) {
    ReplaceCalls& calls = WindowsReplaceCalls();
    if (!Exists(target)) return Replaced(calls.move(made.c_str(), target.c_str()));
    if (Status refused = OpenForDeletion(target); !refused.ok()) return refused;
    Status status = Replaced(calls.replace(target.c_str(), made.c_str()));
    if (!status.ok() && !Exists(target)) status = Replaced(calls.move(made.c_str(), target.c_str()));
    // The old bulletin may be left under a scratch name, whichever way the page went in.
    if (status.ok()) RemoveScratchOfOld(place);
    return status;
}

Status PutInPlace(const Place& place, const std::string& newName) {
    std::wstring target = Widen(place.path), made = Beside(place, newName);
    if (Status status = TakeBulletinAttributes(target, made); !status.ok()) return status;
    Status status = ReplaceOldBulletin(place, target, made);
    // Still the run's own while it waits to try again.
    if (!status.ok()) SetFileAttributesW(made.c_str(), kUnfinished);
    return status;
}

// A run still writing its new file holds it open, so that it cannot be opened for
// deletion without sharing; one that was ended by force holds nothing.
Status RemoveUnheld(const Place& place, const std::string& entry) {
    std::wstring name = Beside(place, entry);
    DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastStatus();
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY))
        return {Outcome::Unsupported, 0};
    HANDLE handle = CreateFileW(name.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT |
                                    kNoImpersonation,
                                nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastStatus();
    return Outcome(CloseHandle(handle));
}

// None: a second handle open on the new file would make ReplaceFileW and MoveFileExW refuse
// to move it, as the run's own does until it is closed. While the run's own is open, no
// other run can open the file for deletion without sharing, and so takes it for no file
// left behind.
HostFile HoldPastClose(HostFile) { return kNoFile; }

// By name, from the control handler's thread too. The run may still hold the file open; it
// shares deletion, so the file goes when the last handle to it closes.
Status RemovePending(HostFile, const char* directoryName, const char* entry) {
    return Outcome(DeleteFileW(Widen(std::string(directoryName) + entry).c_str()));
}

std::uint64_t UnpredictableBits() {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    static std::uint64_t tries = 0;
    return (static_cast<std::uint64_t>(counter.QuadPart) * 0x9e3779b97f4a7c15u) ^
           (std::uint64_t{GetCurrentProcessId()} << 40) ^ (++tries * 2654435761u);
}

// Of the optional calls, Windows has only those for finding a file by its full name: it
// walks a whole name itself; ReplaceFileW gives the new file the old one's attributes and
// access list; a stream's write waits for room itself; a process has no limit on a file's
// size; MoveFileExW writes the move through, and ReplaceFileW's is the file system's own;
// and a run takes its user from whoever started it, and cannot become another.
constexpr HostCalls kCalls = {
    .facts = {.separators = "\\/",
              .drives = true,
              .namesIgnoreCase = true,
              .namesInUnicode = true,
              .reservedNames = true,
              // No Windows file system takes a longer name, and Windows (and Wine) names no
              // file by a full name past MAX_PATH.
              .longestEntry = 255,
              .longestNamed = MAX_PATH,
              .leadsNowhere = {Outcome::Refused, kLeadsNowhere}},
    .locate = LocateByName,
    .identify = Identify,
    .identifyOpen = IdentifyOpen,
    .listDirectory = ListDirectory,
    .fullName = FullName,
    .fileBehind = FileBehind,
    .identifyWithWhy = IdentifyWithWhy,
    .identifyUnfollowed = IdentifyUnfollowed,
    .isListed = IsListed,
    .openForReading = OpenForReading,
    .openExisting = OpenExisting,
    .openStream = OpenStream,
    .createBeside = CreateBeside,
    .readAt = ReadAt,
    .write = Write,
    .writeAt = WriteAt,
    .reserve = Reserve,
    .setSize = SetSize,
    .sync = Sync,
    .close = Close,
    .putInPlace = PutInPlace,
    .removeUnheld = RemoveUnheld,
    .holdInterrupts = HoldInterrupts,
    .releaseInterrupts = ReleaseInterrupts,
    .holdPastClose = HoldPastClose,
    .removePending = RemovePending,
    .runner = WindowsRunner,
    .pause = Pause,
    .unpredictableBits = UnpredictableBits,
    .describe = Describe,
};

BOOL Replace(const wchar_t* replaced, const wchar_t* replacement) {
    return ReplaceFileW(replaced, replacement, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr);
}

BOOL Move(const wchar_t* from, const wchar_t* to) {
    return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

ReplaceCalls replaceCalls = {Replace, Move};

}  // namespace

ReplaceCalls& WindowsReplaceCalls() { return replaceCalls; }

const HostCalls& NativeHostCalls() { return kCalls; }
