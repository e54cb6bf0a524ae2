// A run with every right (SYSTEM, or an elevated administrator) in a board that another
// user can change: the Linux build acts as the board's owner there, which Windows cannot
// do without that user's password, so such a run is refused before any board file is
// opened.
#include "host/windows/board_owner.h"

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "host/program.h"
#include "host/windows/file_identity.h"
#include "host/windows/full_path.h"
#include "host/windows/way_to.h"
#include "host/windows/wide_text.h"

namespace {

// What lets a user remove or rename the entries a directory holds, or give themselves
// that right.
constexpr ACCESS_MASK kRemovals =
    FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER | GENERIC_ALL | MAXIMUM_ALLOWED;

// What lets a user change a directory's entries, the directory itself, or its access list.
constexpr ACCESS_MASK kChanges =
    kRemovals | FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | DELETE | GENERIC_WRITE;

// TrustedInstaller, which owns Windows' own directories.
constexpr wchar_t kTrustedInstaller[] =
    L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

bool IsTrusted(PSID sid, PSID self) {
    if (sid == nullptr || !IsValidSid(sid)) return false;
    if (self != nullptr && EqualSid(sid, self)) return true;
    if (IsWellKnownSid(sid, WinLocalSystemSid) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid))
        return true;
    PSID installer = nullptr;
    if (!ConvertStringSidToSidW(kTrustedInstaller, &installer)) return false;
    bool trusted = EqualSid(sid, installer);
    LocalFree(installer);
    return trusted;
}

// An ACE that grants, for any ACE type that is no denial, audit or label; its SID is at
// the same place in each such layout as in ACCESS_ALLOWED_ACE, except the object ACEs,
// whose SID is taken with its optional GUIDs skipped.
PSID GrantedSid(const ACE_HEADER* header, ACCESS_MASK& mask) {
    switch (header->AceType) {
        case ACCESS_ALLOWED_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: {
            auto ace = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(header);
            mask = ace->Mask;
            return const_cast<DWORD*>(&ace->SidStart);
        }
        case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE: {
            auto ace = reinterpret_cast<const ACCESS_ALLOWED_OBJECT_ACE*>(header);
            mask = ace->Mask;
            auto at = reinterpret_cast<const BYTE*>(&ace->ObjectType);
            if (ace->Flags & ACE_OBJECT_TYPE_PRESENT) at += sizeof(GUID);
            if (ace->Flags & ACE_INHERITED_OBJECT_TYPE_PRESENT) at += sizeof(GUID);
            return reinterpret_cast<PSID>(const_cast<BYTE*>(at));
        }
        default:
            mask = 0;
            return nullptr;
    }
}

// The process's own user, and whether it may write any file: SYSTEM, or an administrator
// whose token is elevated.
struct Runner {
    std::string user;  // for the report
    bool elevated = false;
    BYTE sid[SECURITY_MAX_SID_SIZE] = {};
};

Runner ThisRunner() {
    Runner runner;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return runner;
    BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    DWORD size = 0;
    TOKEN_ELEVATION elevation{};
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size)) {
        PSID user = reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;
        CopySid(sizeof runner.sid, runner.sid, user);
        bool system = IsWellKnownSid(user, WinLocalSystemSid);
        bool elevated =
            GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
            elevation.TokenIsElevated;
        runner.elevated = system || elevated;
        runner.user = system ? "SYSTEM" : "an elevated administrator";
    }
    CloseHandle(token);
    return runner;
}

// Whether anyone untrusted owns the directory, or is granted any of `rights` in it.
bool OthersHold(PSECURITY_DESCRIPTOR descriptor, PSID self, ACCESS_MASK rights) {
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || !IsTrusted(owner, self))
        return true;
    BOOL present = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted)) return true;
    if (!present || dacl == nullptr) return true;  // no list: everyone may do anything
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry)) return true;
        auto header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceFlags & INHERIT_ONLY_ACE) continue;  // for what is made inside, later
        ACCESS_MASK mask = 0;
        PSID sid = GrantedSid(header, mask);
        if (sid != nullptr && (mask & rights) != 0 && !IsTrusted(sid, self)) return true;
    }
    return false;
}

}  // namespace

bool OthersMayWrite(PSECURITY_DESCRIPTOR descriptor, PSID self) {
    return OthersHold(descriptor, self, kChanges);
}

bool OthersMayRemoveEntries(PSECURITY_DESCRIPTOR descriptor, PSID self) {
    return OthersHold(descriptor, self, kRemovals);
}

namespace {

enum class Standing { Kept, Changeable, Missing };

// What another user may do that counts against a directory: OthersMayWrite for one the
// run makes a file in or passes through, OthersMayRemoveEntries for one the way merely
// starts in.
using OthersMay = bool (*)(PSECURITY_DESCRIPTOR descriptor, PSID self);

PSID SidOf(const Runner& runner) { return const_cast<BYTE*>(runner.sid); }

bool IsNotThere(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_DRIVE || error == ERROR_INVALID_NAME ||
           error == ERROR_BAD_PATHNAME || error == ERROR_NOT_READY || error == ERROR_BAD_NETPATH ||
           error == ERROR_BAD_NET_NAME;
}

// The directory entry itself, a link or junction rather than what it leads to.
HANDLE OpenEntry(const std::wstring& directory, DWORD access) {
    // A separator at the end would have a link followed; a root needs its own.
    std::wstring name = directory;
    if (name.size() > 1 && name.back() == L'\\' && !IsVolumeRoot(name)) name.pop_back();
    return CreateFileW(name.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Whether another user may do what `othersMay` asks to the directory entry `directory`
// names; one that cannot be asked counts as changeable.
Standing StandingOf(const std::wstring& directory, const Runner& runner,
                    OthersMay othersMay = OthersMayWrite) {
    HANDLE handle = OpenEntry(directory, READ_CONTROL);
    if (handle == INVALID_HANDLE_VALUE)
        return IsNotThere(GetLastError()) ? Standing::Missing : Standing::Changeable;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = GetSecurityInfo(handle, SE_FILE_OBJECT,
                                  OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, nullptr, nullptr, &descriptor);
    CloseHandle(handle);
    bool changeable = error != ERROR_SUCCESS || othersMay(descriptor, SidOf(runner));
    if (descriptor != nullptr) LocalFree(descriptor);
    return changeable ? Standing::Changeable : Standing::Kept;
}

// The same for the board's own directory, which the run is in already.
bool OthersMayChangeTheBoard(const Runner& runner) {
    return StandingOf(L".", runner) != Standing::Kept;
}

std::string Refusal(const Runner& runner, const std::string& what) {
    return "this run is " + runner.user + ", and another user can change " + what +
           "; run it as the board's own user";
}

// A directory as what it is, whatever its name's case, short form or prefix. A junction
// is its own entry, never the directory it leads to: one that leads to the board's way is
// not on it.
FileIdentity EntryIdentity(const std::wstring& directory) {
    HANDLE handle = OpenEntry(directory, FILE_READ_ATTRIBUTES);
    if (handle == INVALID_HANDLE_VALUE) return {};
    FileIdentity identity = IdentityOfHandle(handle);
    CloseHandle(handle);
    return identity;
}

// The board's directory and those it is reached through: the place the sysop chose to
// run in, which the run takes as it is.
std::vector<FileIdentity> TheBoardsWay() {
    std::vector<FileIdentity> way;
    for (const std::wstring& step : DirectoriesOnTheWay(WithSeparator(FullPath(L"."))))
        way.push_back(EntryIdentity(step));
    return way;
}

bool IsOnTheWay(const std::wstring& directory, const std::vector<FileIdentity>& way) {
    FileIdentity identity = EntryIdentity(directory);
    return std::any_of(way.begin(), way.end(),
                       [&](const FileIdentity& step) { return IsSameFile(identity, step); });
}

}  // namespace

std::optional<std::string> EveryRightRefusalAlong(const std::wstring& directory,
                                                  const std::string& what) {
    Runner runner = ThisRunner();
    if (!runner.elevated) return std::nullopt;
    std::wstring full = WithSeparator(FullPath(directory.empty() ? L"." : directory));
    std::vector<FileIdentity> boardsWay = TheBoardsWay();
    bool aboveLookedAt = false;
    for (const std::wstring& step : DirectoriesOnTheWay(full)) {
        // The directory itself is where a file is made or read: it is looked at wherever
        // it is, the board's way or not.
        bool last = step == full, onTheBoardsWay = IsOnTheWay(step, boardsWay);
        if (!last && onTheBoardsWay) {
            aboveLookedAt = false;
            continue;
        }
        // Where the way leaves the board's, or starts at a root, the directory above must
        // not let another user swap this one for a link of theirs.
        std::wstring parent = ParentOf(step);
        if (!onTheBoardsWay && !aboveLookedAt && !parent.empty() &&
            StandingOf(parent, runner, OthersMayRemoveEntries) == Standing::Changeable)
            return Refusal(runner, Narrow(parent) + " on the way to " + what);
        aboveLookedAt = true;
        std::string named = last ? what : Narrow(step) + " on the way to " + what;
        switch (StandingOf(step, runner)) {
            case Standing::Kept:
                continue;
            case Standing::Changeable:
                return Refusal(runner, named);
            case Standing::Missing: {
                // Nothing is there yet: another user who may add to the directory above
                // could make it a junction before the run looks again. Otherwise the
                // run's own open says what is missing.
                if (!parent.empty() && StandingOf(parent, runner) == Standing::Changeable)
                    return Refusal(runner, Narrow(parent) + " on the way to " + what);
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> EveryRightRefusalToRead(const std::wstring& file,
                                                   const std::string& name) {
    const std::string what = "the directory of " + name;
    Runner runner = ThisRunner();
    if (!runner.elevated) return std::nullopt;
    // A device is no file in a directory; the read refuses it.
    FoundFile found = FileBehind(file);
    if (found.opened && !found.onDisk) return std::nullopt;
    if (std::optional<std::string> refusal = EveryRightRefusalAlong(FullDirectoryOf(file), what))
        return refusal;
    if (!found.opened) return std::nullopt;  // the read says why
    // Where the file behind a link cannot be named, its directory cannot be looked at.
    if (found.path.empty())
        return "this run is " + runner.user + ", and the file " + name +
               " leads to has no name to look at its directory by; run it as the board's "
               "own user";
    return EveryRightRefusalAlong(FullDirectoryOf(found.path), what);
}

bool RunsElevated() { return ThisRunner().elevated; }

// A Windows run takes its user from whoever started it, and cannot become another; a run
// with every right goes on only where no other user can change the board's directory.
std::optional<Failure> ActAsBoardOwner() {
    Runner runner = ThisRunner();
    if (!runner.elevated || !OthersMayChangeTheBoard(runner)) return std::nullopt;
    return Failure{ErrorNumber::AccessDenied,
                   "act as the board's owner: " + Refusal(runner, "the board's directory")};
}
