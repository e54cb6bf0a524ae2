// The bulletin's calls on Windows: wide names built from the bulletin's full path, and
// ReplaceFileW, which carries the old file's attributes and access list to the new one.
#include "host/bulletin_host.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <initializer_list>

#include "host/clock.h"
#include "host/windows/board_owner.h"
#include "host/windows/file_identity.h"
#include "host/windows/full_path.h"
#include "host/windows/host_errors.h"
#include "host/windows/pending_bulletin.h"
#include "host/windows/replace_calls.h"
#include "host/windows/way_to.h"
#include "host/windows/wide_text.h"

namespace {

// One read or write asks for no more than this; ReadFile and WriteFile count in 32 bits.
constexpr std::size_t kLargestWrite = 1 << 30;

// No Windows file system takes a longer name; it is refused before anything is written,
// rather than once the page is complete.
constexpr std::size_t kLongestName = 255;

HANDLE Handle(HostFile file) { return reinterpret_cast<HANDLE>(file); }

HostError LastError() { return static_cast<HostError>(GetLastError()); }

HostError Outcome(BOOL succeeded) { return succeeded ? 0 : LastError(); }

HostError Opened(HANDLE handle, HostFile& file) {
    file = handle == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<HostFile>(handle);
    return handle == INVALID_HANDLE_VALUE ? LastError() : 0;
}

// What `name` is, asking for no access to its contents, which no reader's sharing can
// refuse. Missing, with the error, when it cannot be opened at all.
FileIdentity IdentifyWide(const std::wstring& name, DWORD& error) {
    HANDLE handle = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return {};
    }
    FileIdentity identity = IdentityOfHandle(handle);
    CloseHandle(handle);
    return identity;
}

std::wstring Beside(const BulletinPlace& place, const std::string& entry) {
    return Widen(place.directoryName + entry);
}

std::wstring Target(const BulletinPlace& place) { return Beside(place, place.entry); }

Failure CreateFailure(const std::string& name, DWORD error) {
    return FileFailure("create", name, error, Direction::Writing);
}

bool IsDeviceStem(std::wstring stem) {
    for (wchar_t& c : stem) c = static_cast<wchar_t>(towupper(c));
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (stem == device) return true;
    // COM1 to COM9 and LPT1 to LPT9, and the superscript digits Windows also takes.
    if (stem.size() != 4 || (stem.compare(0, 3, L"COM") != 0 && stem.compare(0, 3, L"LPT") != 0))
        return false;
    wchar_t digit = stem[3];
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
           digit == L'\u00B3';
}

// Windows opens a device for a last component that names one, whatever extension or
// directory comes with it ("AFILES\COM1.ANS" is the modem), as it reads the part before
// the first dot or colon without trailing spaces.
bool NamesADevice(const std::wstring& name) {
    std::wstring::size_type slash = name.find_last_of(L"\\/");
    std::wstring last = slash == std::wstring::npos ? name : name.substr(slash + 1);
    if (last.size() >= 2 && last[1] == L':' && slash == std::wstring::npos) last.erase(0, 2);
    std::wstring stem = last.substr(0, last.find_first_of(L".:"));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    return IsDeviceStem(stem);
}

// NUL alone is where a page is thrown away, as a sysop trying the program expects.
bool IsBareNul(const std::string& name) {
    return name.size() == 3 && (name[0] | 0x20) == 'n' && (name[1] | 0x20) == 'u' &&
           (name[2] | 0x20) == 'l';
}

// Whether the directory lists an entry of this name, which a link that leads nowhere is:
// the name cannot be opened, yet something holds it.
bool IsListed(const std::wstring& name) {
    WIN32_FIND_DATAW found{};
    HANDLE search =
        FindFirstFileExW(name.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        return true;
    }
    HANDLE link = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (link == INVALID_HANDLE_VALUE) return false;
    CloseHandle(link);
    return true;
}

// What an earlier run left when it was ended by force (taskkill /f, or the Task Scheduler
// stopping it): its own new files, by their name and the hidden attribute it gave them
// (Wine keeps no temporary attribute), once they are old enough that no run still writing
// can own them.
constexpr std::uint64_t kStaleAfter = 10ULL * 60 * 10000000;  // ten minutes, in 100 ns

void RemoveStaleNewFiles(const std::wstring& directory) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW((directory + L".*").c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    std::uint64_t present = (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
    do {
        std::uint64_t written = (std::uint64_t{found.ftLastWriteTime.dwHighDateTime} << 32) |
                                found.ftLastWriteTime.dwLowDateTime;
        bool ours =
            IsNewBulletinName(Narrow(found.cFileName)) &&
            (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) &&
            !(found.dwFileAttributes &
              (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY));
        if (ours && written + kStaleAfter < present)
            DeleteFileW((directory + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// A name in the system's own namespaces (\\.\ and \\?\) is a file only as a drive's or a
// share's path; anything else there is a disk, a volume or another device.
bool NamesSystemDevice(const std::wstring& full) {
    if (full.size() < 4 || full[0] != L'\\' || full[1] != L'\\' || full[3] != L'\\' ||
        (full[2] != L'.' && full[2] != L'?'))
        return false;
    std::wstring rest = full.substr(4);
    bool drivePath = rest.size() >= 3 && std::iswalpha(rest[0]) && rest[1] == L':' &&
                     (rest[2] == L'\\' || rest[2] == L'/');
    bool share = rest.size() > 4 && std::towupper(rest[0]) == L'U' &&
                 std::towupper(rest[1]) == L'N' && std::towupper(rest[2]) == L'C' &&
                 rest[3] == L'\\';
    return !drivePath && !share;
}

// As given, and as Windows makes it whole: "AFILES\COM1.ANS\." is COM1 too.
std::optional<Failure> DeviceRefusal(const std::string& name, const std::wstring& full) {
    if (IsBareNul(name) ||
        (!NamesADevice(Widen(name)) && !NamesADevice(full) && !NamesSystemDevice(full)))
        return std::nullopt;
    return Failure{ErrorNumber::AccessDenied, "create " + name + ": names a device"};
}

// A run with every right puts the page where another user cannot swap a file or a
// directory on the way to it for a link of theirs.
std::optional<Failure> EveryRightFailure(const std::string& name, const std::wstring& directory) {
    std::optional<std::string> refusal =
        EveryRightRefusalAlong(directory, "the bulletin's directory");
    if (!refusal) return std::nullopt;
    return Failure{ErrorNumber::AccessDenied, "create " + name + ": " + *refusal};
}

std::wstring DirectoryPart(const std::wstring& path) {
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// A file that opens but that Windows cannot name (Wine past 260 characters, a volume
// without a name) is taken by the name given, but not by a run with every right, which
// must know where the page goes.
Result<std::wstring> Unnamed(const std::string& name, const std::wstring& full, DWORD error) {
    if (RunsElevated()) return CreateFailure(name, error);
    return full;
}

// The file the page replaces: the one behind the name, so that a link stays a link and
// the file it leads to is never renamed away, as on Linux; for a new bulletin, its name in
// the directory that its directory's name leads to.
Result<std::wstring> FileToReplace(const std::string& name, const std::wstring& full) {
    FoundFile found = FileBehind(full);
    if (found.opened && found.error != 0) return Unnamed(name, full, found.error);
    if (found.opened) return found.onDisk ? found.path : full;
    if (found.error != ERROR_FILE_NOT_FOUND && found.error != ERROR_PATH_NOT_FOUND)
        return full;  // the later open says why
    if (found.error == ERROR_FILE_NOT_FOUND && name.find_first_of("*?") == std::string::npos &&
        IsListed(full))
        return CreateFailure(name, kLeadsNowhere);
    // Through the nearest directory that is there, so that a link on the way is followed
    // even where what comes after it is not there yet.
    for (std::wstring directory = DirectoryPart(full); !directory.empty();
         directory = ParentOf(directory)) {
        FoundFile behind = FileBehind(directory);
        if (behind.opened && behind.error != 0) return Unnamed(name, full, behind.error);
        if (!behind.opened) continue;
        if (!behind.onDisk) return full;
        return WithSeparator(behind.path) + full.substr(directory.size());
    }
    return full;
}

Result<BulletinPlace> PlaceOf(const std::string& name, const std::wstring& target) {
    std::wstring directory = DirectoryPart(target);
    std::wstring entry = target.substr(directory.size());
    if (entry.size() > kLongestName) return CreateFailure(name, ERROR_FILENAME_EXCED_RANGE);
    BulletinPlace place;
    place.path = Narrow(target);
    place.directoryName = Narrow(directory);
    place.entry = Narrow(entry);
    DWORD error = ERROR_FILE_NOT_FOUND;
    place.file = IdentifyWide(target, error);
    if (place.file.kind == FileKind::Missing && error != ERROR_FILE_NOT_FOUND)
        return CreateFailure(name, error);
    DWORD ignored = 0;
    place.directoryIdentity = IdentifyWide(directory, ignored);
    return place;
}

Result<BulletinPlace> Locate(const std::string& name) {
    std::wstring full = FullPath(Widen(name));
    if (std::optional<Failure> refused = DeviceRefusal(name, full)) return *refused;
    // The directories as named first, before any link in them is followed: a link there is
    // another user's to change as much as the directory it leads to.
    if (std::wstring named = DirectoryPart(full); !named.empty())
        if (std::optional<Failure> refused = EveryRightFailure(name, named)) return *refused;
    Result<std::wstring> target = FileToReplace(name, full);
    if (!target.ok()) return target.failure();
    // Nor through a link to a name that Windows opens as a device.
    if (target.value() != full && NamesADevice(target.value()))
        return Failure{ErrorNumber::AccessDenied, "create " + name + ": leads to a device"};
    // Then where the page would go, before whatever is missing there is reported.
    Result<BulletinPlace> place = PlaceOf(name, target.value());
    if (!place.ok() || place.value().file.kind != FileKind::Stream)
        if (std::optional<Failure> refused = EveryRightFailure(name, DirectoryPart(target.value())))
            return *refused;
    return place;
}

FileIdentity Identify(const std::string& name) {
    DWORD ignored = 0;
    return IdentifyWide(Widen(name), ignored);
}

FileIdentity IdentifyOpen(HostFile file) { return IdentityOfHandle(Handle(file)); }

// Hidden, since Windows does not hide dot-names; temporary, so that the file system need
// not hurry it to the disk; both marks say it is the run's own, for a later run.
constexpr DWORD kUnfinished = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY;

void MarkAsUnfinished(const std::wstring& made) { SetFileAttributesW(made.c_str(), kUnfinished); }

// Shared for deletion only, so that the control handler can remove it while it is open.
HostError CreateBeside(const BulletinPlace& place, const std::string& newName, NewFileAccess,
                       HostFile& file) {
    return Opened(CreateFileW(Beside(place, newName).c_str(), GENERIC_WRITE | DELETE,
                              FILE_SHARE_DELETE, nullptr, CREATE_NEW, kUnfinished, nullptr),
                  file);
}

HostError OpenExisting(const BulletinPlace& place, HostFile& file) {
    // Read-only is how a sysop says a file must stay as it is, even where the file system
    // below would let this user write it (Wine run as root).
    DWORD attributes = GetFileAttributesW(Target(place).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return kReadOnly;
    return Opened(CreateFileW(Target(place).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                  file);
}

HostError OpenStream(const BulletinPlace& place, HostFile& file) {
    return Opened(CreateFileW(Widen(place.path).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr),
                  file);
}

// ReplaceFileW gives the new file the old one's attributes and access list.
HostError CarryAccess(HostFile, HostFile) { return 0; }

HostError Reserve(HostFile file, std::uint64_t length) {
    // An allocation below the file's length would cut the file to it.
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(Handle(file), &size)) return LastError();
    if (length <= static_cast<std::uint64_t>(size.QuadPart)) return 0;
    FILE_ALLOCATION_INFO room{};
    room.AllocationSize.QuadPart = static_cast<LONGLONG>(length);
    return Outcome(SetFileInformationByHandle(Handle(file), FileAllocationInfo, &room, sizeof room));
}

HostError Write(HostFile file, const char* bytes, std::size_t count, std::size_t& wrote) {
    DWORD written = 0;
    BOOL succeeded = WriteFile(Handle(file), bytes, static_cast<DWORD>(std::min(count, kLargestWrite)),
                               &written, nullptr);
    wrote = written;
    return Outcome(succeeded);
}

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

HostError ReadAt(HostFile file, std::uint64_t offset, char* bytes, std::size_t count,
                 std::size_t& got) {
    DWORD read = 0;
    OVERLAPPED at = At(offset);
    BOOL succeeded = ReadFile(Handle(file), bytes, static_cast<DWORD>(std::min(count, kLargestWrite)),
                              &read, &at);
    got = read;
    // Reading at the end is no failure.
    return succeeded || GetLastError() == ERROR_HANDLE_EOF ? 0 : LastError();
}

HostError WriteAt(HostFile file, std::uint64_t offset, const char* bytes, std::size_t count,
                  std::size_t& wrote) {
    DWORD written = 0;
    OVERLAPPED at = At(offset);
    BOOL succeeded = WriteFile(Handle(file), bytes,
                               static_cast<DWORD>(std::min(count, kLargestWrite)), &written, &at);
    wrote = written;
    return Outcome(succeeded);
}

HostError SetSize(HostFile file, std::uint64_t length) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return Outcome(SetFileInformationByHandle(Handle(file), FileEndOfFileInfo, &end, sizeof end));
}

HostError Sync(HostFile file) { return Outcome(FlushFileBuffers(Handle(file))); }

HostError Close(HostFile file) { return Outcome(CloseHandle(Handle(file))); }

// ReplaceFileW opens the old bulletin for deletion, which a reader that shares no deletion
// refuses; some versions of it then leave a scratch file beside it, so that open is asked
// for first on its own.
HostError OpenForDeletion(const std::wstring& path) {
    HANDLE handle = CreateFileW(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    CloseHandle(handle);
    return 0;
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The complete page takes the old bulletin's attributes, or a new file's: never the marks
// of a file still being made.
HostError TakeBulletinAttributes(const std::wstring& target, const std::wstring& made) {
    constexpr DWORD kKept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    DWORD old = GetFileAttributesW(target.c_str());
    DWORD kept = old == INVALID_FILE_ATTRIBUTES ? FILE_ATTRIBUTE_ARCHIVE : old & kKept;
    return Outcome(SetFileAttributesW(made.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL));
}

// Wine's ReplaceFileW moves the old bulletin to a scratch file ("rf" and four hex digits,
// ".tmp") beside it, and leaves it there when a reader maps it. The scratch file that is
// the very old bulletin is removed, at once or when the last reader lets go.
void RemoveScratchOfOld(const BulletinPlace& place) {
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
                                    FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// The new file goes in under the bulletin's name, replacing the old bulletin if there is
// one. ReplaceFileW may fail after taking the old bulletin away, or another program may
// have removed it meanwhile: the new file then goes in as a new bulletin.
HostError ReplaceOldBulletin(const BulletinPlace& place, const std::wstring& target,
                             const std::wstring& made) {
    ReplaceCalls& calls = WindowsReplaceCalls();
    if (!Exists(target)) return Outcome(calls.move(made.c_str(), target.c_str()));
    if (HostError refused = OpenForDeletion(target)) return refused;
    HostError error = Outcome(calls.replace(target.c_str(), made.c_str()));
    if (error != 0 && !Exists(target)) error = Outcome(calls.move(made.c_str(), target.c_str()));
    // The old bulletin may be left under a scratch name, whichever way the page went in.
    if (error == 0) RemoveScratchOfOld(place);
    return error;
}

HostError PutInPlace(const BulletinPlace& place, const std::string& newName) {
    std::wstring target = Target(place), made = Beside(place, newName);
    if (HostError error = TakeBulletinAttributes(target, made)) return error;
    HostError error = ReplaceOldBulletin(place, target, made);
    // Still the run's own while it waits to try again, so that a run ended meanwhile
    // leaves a file the next one knows.
    if (error != 0) MarkAsUnfinished(made);
    return error;
}

// MoveFileExW writes the move through, and ReplaceFileW's is the file system's own.
HostError SyncDirectory(const BulletinPlace&) { return 0; }

// Nothing is held for a place: the Windows calls go by name.
void ReleasePlace(BulletinPlace&) {}

void RegisterPending(const BulletinPlace& place, const std::string& newName) {
    SetPendingBulletin(Beside(place, newName));
    // The run has its own new file now; what earlier runs left beside it goes.
    RemoveStaleNewFiles(Widen(place.directoryName));
}

HostError RemovePending() { return static_cast<HostError>(RemovePendingBulletin()); }

constexpr BulletinCalls kCalls = {
    .locate = Locate,
    .identify = Identify,
    .identifyOpen = IdentifyOpen,
    .createBeside = CreateBeside,
    .openExisting = OpenExisting,
    .openStream = OpenStream,
    .carryAccess = CarryAccess,
    .reserve = Reserve,
    .write = Write,
    .readAt = ReadAt,
    .writeAt = WriteAt,
    .setSize = SetSize,
    .sync = Sync,
    .close = Close,
    .putInPlace = PutInPlace,
    .syncDirectory = SyncDirectory,
    .releasePlace = ReleasePlace,
    .holdInterrupts = HoldPendingBulletin,
    .releaseInterrupts = ReleasePendingBulletin,
    .registerPending = RegisterPending,
    .forgetPending = ClearPendingBulletin,
    .removePending = RemovePending,
    .pause = Pause,
};

BOOL Replace(const wchar_t* replaced, const wchar_t* replacement) {
    return ReplaceFileW(replaced, replacement, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr);
}

BOOL Move(const wchar_t* from, const wchar_t* to) {
    return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

ReplaceCalls replaceCalls = {Replace, Move};

bool IsOneOf(HostError error, std::initializer_list<DWORD> errors) {
    return std::find(errors.begin(), errors.end(), static_cast<DWORD>(error)) != errors.end();
}

}  // namespace

ReplaceCalls& WindowsReplaceCalls() { return replaceCalls; }

const BulletinCalls& HostBulletinCalls() { return kCalls; }

bool Means(HostError error, Hindrance hindrance) {
    switch (hindrance) {
        case Hindrance::NameTaken:
            return IsOneOf(error, {ERROR_FILE_EXISTS, ERROR_ALREADY_EXISTS});
        case Hindrance::NewFileRefused:
            return IsOneOf(error, {ERROR_ACCESS_DENIED});
        case Hindrance::InUse:
            return IsOneOf(error, {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION});
        case Hindrance::ReplaceWaits:
            // What stops a file being replaced while a reader has it open.
            return IsOneOf(error, {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION,
                                   ERROR_ACCESS_DENIED, ERROR_UNABLE_TO_REMOVE_REPLACED,
                                   ERROR_USER_MAPPED_FILE});
        case Hindrance::ReplaceRefused:
            return IsOneOf(error, {ERROR_NOT_SAME_DEVICE});
        case Hindrance::Unsupported:
            return IsOneOf(error, {ERROR_INVALID_PARAMETER, ERROR_INVALID_FUNCTION,
                                   ERROR_NOT_SUPPORTED, ERROR_CALL_NOT_IMPLEMENTED});
        case Hindrance::Interrupted:
            return false;
    }
    return false;
}

// An administrator is still refused what a file's access list denies.
bool RunsWithAllRights() { return false; }

// Windows calls a directory opened for writing a denied access, which says too little.
HostError ErrorFor(Finding finding) {
    return finding == Finding::IsDirectory ? kIsADirectory : ERROR_DISK_FULL;
}

Failure BulletinFailure(const std::string& operation, const std::string& name, HostError error) {
    return FileFailure(operation, name, error, Direction::Writing);
}

std::uint64_t UnpredictableBits() {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    static std::uint64_t tries = 0;
    return (static_cast<std::uint64_t>(counter.QuadPart) * 0x9e3779b97f4a7c15u) ^
           (std::uint64_t{GetCurrentProcessId()} << 40) ^ (++tries * 2654435761u);
}

NameParts SplitName(const std::string& name) {
    std::string::size_type slash = name.find_last_of("\\/");
    // "C:NAME" is NAME in drive C's current directory.
    if (slash == std::string::npos && name.size() > 2 && name[1] == ':')
        return {name.substr(0, 2), name.substr(2)};
    if (slash == std::string::npos) return {".", name};
    bool root = slash == 0 || (slash == 2 && name[1] == ':');
    return {name.substr(0, root ? slash + 1 : slash), name.substr(slash + 1)};
}
