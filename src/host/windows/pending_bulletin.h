#pragma once

#include <string>

// The bulletins' new files while they are half made. The console's control handler runs on
// a thread of its own and may remove them at any moment, except while the run holds them:
// the run does so while it makes a file and while it puts the files in place, so that
// neither step can be cut in half.
void HoldPendingBulletin();
void ReleasePendingBulletin();

// While held: a file now pending, or one no longer.
void AddPendingBulletin(const std::wstring& path);
void ForgetPendingBulletin(const std::wstring& path);

// Removes a pending file, or, with no path, every one, from any thread; waits out a hold
// first. 0, or why a file would not go.
unsigned long RemovePendingBulletin(const std::wstring& path);
void RemovePendingBulletins();
