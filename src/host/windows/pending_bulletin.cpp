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

void RemovePendingBulletin() {
    HoldPendingBulletin();
    // The run may still hold the file open; it shares deletion, so the file goes when the
    // last handle to it closes.
    if (!pendingPath.empty()) DeleteFileW(pendingPath.c_str());
    pendingPath.clear();
    ReleasePendingBulletin();
}
