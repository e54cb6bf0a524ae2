// A run with every right (SYSTEM, or an elevated administrator) in a board that another
// user can change: the Linux build acts as the board's owner there, which Windows cannot
// do without that user's password, so such a run is refused before any board file is
// opened.
#include "host/windows/board_owner.h"

#include <aclapi.h>
#include <sddl.h>

#include <cwchar>
#include <optional>
#include <string>

#include "host/program.h"
#include "host/windows/wide_text.h"

namespace {

// What lets a user change a directory's entries or its access list.
constexpr ACCESS_MASK kChanges = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD |
                                 DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL |
                                 MAXIMUM_ALLOWED;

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
    bool allRights = false;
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
        runner.allRights = system || elevated;
        runner.user = system ? "SYSTEM" : "an elevated administrator";
    }
    CloseHandle(token);
    return runner;
}

}  // namespace

bool OthersMayWrite(PSECURITY_DESCRIPTOR descriptor, PSID self) {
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
        if (sid != nullptr && (mask & kChanges) != 0 && !IsTrusted(sid, self)) return true;
    }
    return false;
}

namespace {

// Whether another user can change `directory`, for a run with every right.
bool OthersMayChange(const std::wstring& directory, const Runner& runner) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = GetNamedSecurityInfoW(directory.c_str(), SE_FILE_OBJECT,
                                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                        nullptr, nullptr, nullptr, nullptr, &descriptor);
    // A directory that is not there holds nothing to use; the open will say so itself.
    bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                   error == ERROR_INVALID_DRIVE || error == ERROR_INVALID_NAME ||
                   error == ERROR_BAD_PATHNAME || error == ERROR_NOT_READY;
    bool refused = !missing && (error != ERROR_SUCCESS || OthersMayWrite(descriptor, const_cast<BYTE*>(runner.sid)));
    if (descriptor != nullptr) LocalFree(descriptor);
    return refused;
}

std::string Refusal(const Runner& runner, const std::string& what) {
    return "this run is " + runner.user + ", and another user can change " + what +
           "; run it as the board's own user";
}

std::wstring FullPath(const std::wstring& name) {
    DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    DWORD length = size == 0 ? 0 : GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return name;
    full.resize(length);
    if (full.back() != L'\\') full += L'\\';
    return full;
}

bool StartsWith(const std::wstring& text, const wchar_t* start) {
    std::size_t length = std::wcslen(start);
    return text.size() >= length &&
           CompareStringOrdinal(text.data(), static_cast<int>(length), start,
                                static_cast<int>(length), TRUE) == CSTR_EQUAL;
}

// Where the directories below the volume's root begin: after "C:\", "\\?\C:\",
// "\\server\share\" or "\\?\UNC\server\share\". Every name it passes is the volume's.
std::size_t BelowTheRoot(const std::wstring& path) {
    auto afterSeparators = [&](std::size_t from, int count) {
        for (; count > 0 && from != std::wstring::npos; --count) {
            from = path.find(L'\\', from);
            if (from != std::wstring::npos) ++from;
        }
        return from == std::wstring::npos ? path.size() : from;
    };
    if (StartsWith(path, L"\\\\?\\UNC\\") || StartsWith(path, L"\\\\.\\UNC\\"))
        return afterSeparators(8, 2);
    if (StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) return afterSeparators(4, 1);
    if (StartsWith(path, L"\\\\")) return afterSeparators(2, 2);
    return afterSeparators(0, 1);
}

// Whether `directory` is the board's own directory or one of those above it: the place the
// sysop chose to run in, which the run takes as it is.
bool OnTheBoardsWay(const std::wstring& directory, const std::wstring& board) {
    return board.size() >= directory.size() &&
           CompareStringOrdinal(directory.data(), static_cast<int>(directory.size()), board.data(),
                                static_cast<int>(directory.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::optional<std::string> EveryRightRefusalAlong(const std::wstring& directory,
                                                  const std::string& what) {
    Runner runner = ThisRunner();
    if (!runner.allRights) return std::nullopt;
    std::wstring full = FullPath(directory), board = FullPath(L".");
    for (std::size_t end = BelowTheRoot(full); end < full.size(); ++end) {
        end = full.find(L'\\', end);
        if (end == std::wstring::npos) break;
        std::wstring step = full.substr(0, end + 1);
        if (OnTheBoardsWay(step, board) || !OthersMayChange(step, runner)) continue;
        bool last = end + 1 == full.size();
        return Refusal(runner, last ? what : Narrow(step) + " on the way to " + what);
    }
    return std::nullopt;
}

// A Windows run takes its user from whoever started it, and cannot become another; a run
// with every right goes on only where no other user can change the board's directory.
std::optional<Failure> ActAsBoardOwner() {
    Runner runner = ThisRunner();
    if (!runner.allRights || !OthersMayChange(L".", runner)) return std::nullopt;
    return Failure{ErrorNumber::AccessDenied,
                   "act as the board's owner: " + Refusal(runner, "the board's directory")};
}
