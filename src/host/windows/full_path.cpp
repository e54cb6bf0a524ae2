#include "host/windows/full_path.h"

#include <windows.h>

#include "host/windows/errors.h"
#include "host/windows/file_identity.h"
#include "host/windows/wide_text.h"

namespace {

// The full path; empty where Windows makes none.
std::wstring Resolve(const std::wstring& name) {
    DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (size == 0) return {};
    std::wstring full(size, L'\0');
    DWORD length = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return {};
    full.resize(length);
    return full;
}

// The system's name of an open file, through the drive it is on or, on a volume without a
// drive letter, the volume's own name; 0 or why it has none.
DWORD FinalName(HANDLE handle, std::wstring& final) {
    DWORD error = ERROR_PATH_NOT_FOUND;
    for (DWORD form : {VOLUME_NAME_DOS, VOLUME_NAME_GUID}) {
        // The name may grow between the two calls, as a rename can make it; then again.
        for (int tries = 0; tries < 3; ++tries) {
            DWORD size = GetFinalPathNameByHandleW(handle, nullptr, 0, form);
            if (size == 0) break;
            final.assign(size, L'\0');
            DWORD length = GetFinalPathNameByHandleW(handle, final.data(), size, form);
            if (length == 0) break;
            if (length < size) {
                final.resize(length);
                return 0;
            }
        }
        error = GetLastError();
    }
    final.clear();
    return error != 0 ? error : ERROR_PATH_NOT_FOUND;
}

}  // namespace

std::wstring FullPath(const std::wstring& name) {
    std::wstring full = Resolve(name);
    return full.empty() ? name : full;
}

std::wstring WithSeparator(std::wstring path) {
    if (path.empty() || path.back() != L'\\') path += L'\\';
    return path;
}

NamedFile FileBehind(const std::string& name) {
    NamedFile found;
    HANDLE handle = CreateFileW(Widen(name).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | kNoImpersonation,
                                nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Of the ways a name fails to open, only a missing file or directory says it is not
        // there: an invalid name, say, is worded by the open that follows.
        DWORD error = GetLastError();
        found.opened = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                           ? StatusOf(error)
                           : Status{Outcome::Other, error};
        return found;
    }
    found.onDisk = GetFileType(handle) == FILE_TYPE_DISK;
    std::wstring path;
    if (found.onDisk) found.naming = StatusOf(FinalName(handle, path));
    CloseHandle(handle);
    found.path = Narrow(path);
    return found;
}
