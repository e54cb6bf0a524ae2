#include "host/windows/pending_bulletin.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

SRWLOCK pendingLock = SRWLOCK_INIT;
std::vector<std::wstring> pendingPaths;  // guarded by pendingLock

// The run may still hold the file open; it shares deletion, so the file goes when the
// last handle to it closes.
unsigned long Remove(const std::wstring& path) {
    return DeleteFileW(path.c_str()) ? 0 : GetLastError();
}

}  // namespace

void HoldPendingBulletin() { AcquireSRWLockExclusive(&pendingLock); }

void ReleasePendingBulletin() { ReleaseSRWLockExclusive(&pendingLock); }

void AddPendingBulletin(const std::wstring& path) { pendingPaths.push_back(path); }

void ForgetPendingBulletin(const std::wstring& path) { std::erase(pendingPaths, path); }

unsigned long RemovePendingBulletin(const std::wstring& path) {
    HoldPendingBulletin();
    unsigned long error = 0;
    if (std::find(pendingPaths.begin(), pendingPaths.end(), path) != pendingPaths.end()) {
        error = Remove(path);
        ForgetPendingBulletin(path);
    }
    ReleasePendingBulletin();
    return error;
}

void RemovePendingBulletins() {
    HoldPendingBulletin();
    for (const std::wstring& path : pendingPaths) Remove(path);
    pendingPaths.clear();
    ReleasePendingBulletin();
}
