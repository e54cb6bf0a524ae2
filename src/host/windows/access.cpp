// Who may change what a run with every right (SYSTEM, or an elevated administrator) uses:
// a Linux run as root becomes the board's owner, which Windows cannot do without that
// user's password, so such a run must know whether anyone else can lead it astray.
#include "host/windows/access.h"

#include <aclapi.h>
#include <sddl.h>

#include <string>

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
struct Account {
    std::string name;  // for the report
    bool elevated = false;
    BYTE sid[SECURITY_MAX_SID_SIZE] = {};
};

Account AskForAccount() {
    Account runner;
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
        runner.name = system ? "SYSTEM" : "an elevated administrator";
    }
    CloseHandle(token);
    return runner;
}

// Whether anyone untrusted owns the directory, or is granted any of `rights` in it.
// The token does not change during a run, and is asked of every directory on the way.
const Account& ThisAccount() {
    static const Account account = AskForAccount();
    return account;
}

// Another's grant of any of the rights that change the entry: every untrusted user counts
// as one besides its owner, the system and the run.
void AddGrant(std::vector<Grant>& writers, ACCESS_MASK mask) {
    if (mask & kChanges)
        writers.push_back({Grant::To::User, kAnotherUser, (mask & kRemovals) != 0});
}

}  // namespace

std::vector<Grant> UntrustedWriters(PSECURITY_DESCRIPTOR descriptor, PSID self) {
    const Grant anyone{Grant::To::Everyone, 0, true};
    std::vector<Grant> writers;
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    // An owner may give itself any right.
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || !IsTrusted(owner, self))
        writers.push_back(anyone);
    BOOL present = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted)) return {anyone};
    if (!present || dacl == nullptr) return {anyone};  // no list: everyone may do anything
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry)) return {anyone};
        auto header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceFlags & INHERIT_ONLY_ACE) continue;  // for what is made inside, later
        ACCESS_MASK mask = 0;
        PSID sid = GrantedSid(header, mask);
        if (sid != nullptr && !IsTrusted(sid, self)) AddGrant(writers, mask);
    }
    return writers;
}

Runner WindowsRunner() {
    Runner runner;
    runner.user = kAnotherUser;
    const Account& account = ThisAccount();
    if (!account.elevated) return runner;
    runner.user = kRootUser;
    runner.everyRight = true;
    runner.name = account.name;
    return runner;
}

void AddStanding(HANDLE handle, FileIdentity& identity) {
    PSID self = const_cast<BYTE*>(ThisAccount().sid);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = GetSecurityInfo(handle, SE_FILE_OBJECT,
                                  OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, nullptr, nullptr, &descriptor);
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    bool read = error == ERROR_SUCCESS &&
                GetSecurityDescriptorOwner(descriptor, &owner, &defaulted);
    identity.ownerKnown = true;
    identity.owner = read && IsTrusted(owner, self) ? kRootUser : kAnotherUser;
    identity.writersUnknown = !read;
    identity.writers = read ? UntrustedWriters(descriptor, self)
                            : std::vector<Grant>{{Grant::To::Everyone, 0, true}};
    if (descriptor != nullptr) LocalFree(descriptor);
}
