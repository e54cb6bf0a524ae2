#include "host/windows/pending_bulletin.h"

#include <windows.h>

namespace {

SRWLOCK pendingLock = SRWLOCK_INIT;
std::wstring pendingPath;  // guarded by pendingLock

}  // namespace

void HoldPendingBulletin() { AcquireSRWLockExclusive(&pendingLock); }

void ReleasePendingBulletin() { ReleaseSRWLockExclusive(&pendingLock); }

void SetPendingBulletin(const std::wstring& path) { pendingPath = path; }

void ClearPendingBulletin() { pendingPath.clear(); }

unsigned long RemovePendingBulletin() {
    HoldPendingBulletin();
    // The run may still hold the file open; it shares deletion, so the file goes when the
    // last handle to it closes.
    DWORD error = 0;
    if (!pendingPath.empty() && !DeleteFileW(pendingPath.c_str())) error = GetLastError();
    pendingPath.clear();
    ReleasePendingBulletin();
    return error;
}
