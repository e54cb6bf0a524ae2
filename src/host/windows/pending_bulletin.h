#pragma once

#include <string>

// The bulletin's new file while it is half made. The console's control handler runs on a
// thread of its own and may remove it at any moment, except while the run holds it: the
// run does so while it makes the file and while it puts the file in place, so that neither
// step can be cut in half.
void HoldPendingBulletin();
void ReleasePendingBulletin();

// While held: the file now pending, or none.
void SetPendingBulletin(const std::wstring& path);
void ClearPendingBulletin();

// Removes the pending file, if any, from any thread; waits out a hold first. 0, or why
// the file would not go.
unsigned long RemovePendingBulletin();
