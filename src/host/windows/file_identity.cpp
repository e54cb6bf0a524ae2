#include "host/windows/file_identity.h"

#include <cstdint>

FileIdentity IdentityOfHandle(HANDLE handle) {
    FileIdentity identity;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        identity.kind = FileKind::Stream;
        return identity;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) return identity;
    identity.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Directory
                                                                        : FileKind::Regular;
    identity.known = true;
    identity.device = info.dwVolumeSerialNumber;
    identity.number = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    identity.links = info.nNumberOfLinks;
    identity.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    return identity;
}
