#pragma once

#include <windows.h>

// The two system calls that put a new file in an old one's place, as a table whose entries
// are the system's own: ReplaceFileW has ways of failing (taking the old file away first)
// that only a test's wrapper can bring about.
struct ReplaceCalls {
    BOOL (*replace)(const wchar_t* replaced, const wchar_t* replacement);
    BOOL (*move)(const wchar_t* from, const wchar_t* to);
};

ReplaceCalls& WindowsReplaceCalls();
