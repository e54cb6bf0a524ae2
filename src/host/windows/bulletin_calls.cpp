#include "host/windows/bulletin_calls.h"

BOOL WriteBulletinBytes(HANDLE handle, const void* bytes, DWORD count, DWORD* written) {
    return WriteFile(handle, bytes, count, written, nullptr);
}

BOOL SyncBulletin(HANDLE handle) { return FlushFileBuffers(handle); }

BOOL CloseBulletin(HANDLE handle) { return CloseHandle(handle); }

// The new file takes the old one's attributes and access control list, as well as its name.
BOOL ReplaceBulletin(const wchar_t* replaced, const wchar_t* replacement) {
    return ReplaceFileW(replaced, replacement, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr);
}

BOOL MoveBulletin(const wchar_t* from, const wchar_t* to) {
    return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void PauseBulletin(DWORD milliseconds) { Sleep(milliseconds); }
