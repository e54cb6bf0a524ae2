#pragma once

#include <string>

// The bulletin's new file while it is half made. The console's control handler runs on a
// thread of its own and may remove it at any moment, except while a PendingGuard lives:
// the run holds one while it makes the file and while it puts the file in place, so that
// neither step can be cut in half.
struct PendingGuard {
    PendingGuard();
    ~PendingGuard();
    PendingGuard(const PendingGuard&) = delete;
    PendingGuard& operator=(const PendingGuard&) = delete;
};

// Under a PendingGuard: the file now pending, or none.
void SetPendingBulletin(const std::wstring& path);
void ClearPendingBulletin();

// Removes the pending file, if any, from any thread; waits out a PendingGuard first.
void RemovePendingBulletin();
