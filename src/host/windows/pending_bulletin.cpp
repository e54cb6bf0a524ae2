#include "host/windows/pending_bulletin.h"

#include <windows.h>

namespace {

SRWLOCK pendingLock = SRWLOCK_INIT;
std::wstring pendingPath;  // guarded by pendingLock

}  // namespace

PendingGuard::PendingGuard() { AcquireSRWLockExclusive(&pendingLock); }

PendingGuard::~PendingGuard() { ReleaseSRWLockExclusive(&pendingLock); }

void SetPendingBulletin(const std::wstring& path) { pendingPath = path; }

void ClearPendingBulletin() { pendingPath.clear(); }

void RemovePendingBulletin() {
    PendingGuard guard;
    // The run may still hold the file open; it shares deletion, so the file goes when the
    // last handle to it closes.
    if (!pendingPath.empty()) DeleteFileW(pendingPath.c_str());
    pendingPath.clear();
}
