#include "host/windows/file_identity.h"

#include <cstdint>

namespace {

std::uint64_t Ticks(const LARGE_INTEGER& time) { return static_cast<std::uint64_t>(time.QuadPart); }

std::uint64_t Ticks(const FILETIME& time) {
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

}  // namespace

FileIdentity IdentityOfHandle(HANDLE handle) {
    FileIdentity identity;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        identity.kind = FileKind::Stream;
        return identity;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) return identity;
    DWORD attributes = info.dwFileAttributes;
    identity.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Directory : FileKind::Regular;
    identity.known = true;
    identity.device = info.dwVolumeSerialNumber;
    identity.number = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    identity.links = info.nNumberOfLinks;
    identity.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    identity.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    identity.modified = Ticks(info.ftLastWriteTime);
    // The change time moves with any change at all, where the system keeps one.
    FILE_BASIC_INFO basic{};
    identity.changed = GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)
                           ? Ticks(basic.ChangeTime)
                           : identity.modified;
    return identity;
}
