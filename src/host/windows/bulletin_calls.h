#pragma once

#include <windows.h>

// The calls that put a finished bulletin in place, behind one seam: the program links the
// host's own (bulletin_calls.cpp); the fault tests link versions that fail on purpose at
// each step.
BOOL WriteBulletinBytes(HANDLE handle, const void* bytes, DWORD count, DWORD* written);
BOOL SyncBulletin(HANDLE handle);
BOOL CloseBulletin(HANDLE handle);
BOOL ReplaceBulletin(const wchar_t* replaced, const wchar_t* replacement);
BOOL MoveBulletin(const wchar_t* from, const wchar_t* to);
// Waits before the old bulletin is tried again.
void PauseBulletin(DWORD milliseconds);
