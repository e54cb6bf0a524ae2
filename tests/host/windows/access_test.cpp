#include "host/windows/access.h"

#include "host/writers.h"

#include <gtest/gtest.h>
#include <sddl.h>

namespace {

// A user of this machine, and another: the run's own user may change its board.
constexpr wchar_t kSelf[] = L"S-1-5-21-1-2-3-1001";
constexpr wchar_t kOther[] = L"S-1-5-21-1-2-3-1002";

struct OwnerCase {
    const char* what;
    const wchar_t* descriptor;  // in SDDL, with "ME" and "THEM" as the two users
    bool othersMayWrite;
    bool othersMayRemoveEntries;
};

const OwnerCase kCases[] = {
    {"as Wine shows a directory any Unix user may write",
     L"O:MED:(A;OICI;FA;;;SY)(A;OICI;FA;;;ME)(A;OICI;0x1301ff;;;WD)", true, true},
    {"system and administrators only", L"O:SYD:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", false, false},
    {"the run's own user", L"O:MED:(A;OICI;FA;;;SY)(A;OICI;FA;;;ME)(A;OICI;0x1200a9;;;WD)", false,
     false},
    {"TrustedInstaller's",
     L"O:S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464D:(A;;FA;;;SY)", false,
     false},
    {"everyone may read and list", L"O:BAD:(A;;FA;;;BA)(A;;0x1200a9;;;WD)", false, false},
    {"owned by another user", L"O:THEMD:(A;;FA;;;SY)", true, true},
    {"another user may change it", L"O:BAD:(A;;FA;;;BA)(A;;FA;;;THEM)", true, true},
    {"authenticated users may make files, as under C:\\",
     L"O:BAD:(A;OICI;FA;;;BA)(A;OICI;0x1301bf;;;AU)", true, false},
    {"users may add files only", L"O:BAD:(A;;FA;;;BA)(A;;0x2;;;BU)", true, false},
    {"users may make directories only", L"O:BAD:(A;;FA;;;BA)(A;;0x4;;;BU)", true, false},
    {"everyone may change its access list", L"O:BAD:(A;;WD;;;WD)", true, true},
    {"everyone may do anything, generically", L"O:BAD:(A;;GA;;;WD)", true, true},
    {"for what is made inside only", L"O:BAD:(A;OICIIO;GA;;;CO)(A;OICIIO;GW;;;BU)", false, false},
    {"an empty access list, which lets no one in", L"O:BAD:", false, false},
    {"a denial changes nothing that is granted", L"O:BAD:(D;;FA;;;THEM)(A;;FA;;;THEM)", true, true},
    {"only denials", L"O:BAD:(D;;FA;;;WD)", false, false},
};

// A directory of the system's with the grants the descriptor gives, as the rules judge it.
FileIdentity SystemsWith(PSECURITY_DESCRIPTOR descriptor, PSID self) {
    FileIdentity directory;
    directory.kind = FileKind::Directory;
    directory.ownerKnown = true;
    directory.owner = kRootUser;
    directory.writers = UntrustedWriters(descriptor, self);
    return directory;
}

std::wstring WithUsers(std::wstring text) {
    for (auto [name, sid] : {std::pair{L"THEM", kOther}, std::pair{L"ME", kSelf}})
        for (std::size_t at; (at = text.find(name)) != std::wstring::npos;)
            text.replace(at, std::wcslen(name), sid);
    return text;
}

TEST(Access, AnotherUserWhoMayChangeTheBoardIsFound) {
    PSID self = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(kSelf, &self));
    for (const OwnerCase& c : kCases) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
            WithUsers(c.descriptor).c_str(), SDDL_REVISION_1, &descriptor, nullptr))
            << c.what;
        FileIdentity directory = SystemsWith(descriptor, self);
        EXPECT_EQ(OthersMayAdd(directory), c.othersMayWrite) << c.what;
        EXPECT_EQ(OthersMayRemove(directory), c.othersMayRemoveEntries) << c.what;
        LocalFree(descriptor);
    }
    LocalFree(self);
}

// A missing list lets everyone do anything. (Wine reads "D:NO_ACCESS_CONTROL" as an empty
// list, so the descriptor is made by hand.)
TEST(Access, NoAccessListAtAllLetsAnyoneChangeTheBoard) {
    SECURITY_DESCRIPTOR descriptor{};
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    BYTE administrators[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof administrators;
    ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size));
    ASSERT_TRUE(SetSecurityDescriptorOwner(&descriptor, administrators, FALSE));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE));
    FileIdentity directory = SystemsWith(&descriptor, nullptr);
    EXPECT_TRUE(OthersMayAdd(directory));
    EXPECT_TRUE(OthersMayRemove(directory));
}

}  // namespace
