#pragma once

#include <windows.h>

#include "host/host_calls.h"

// Shared every way: no reader's sharing keeps a file from being looked at, and looking
// keeps no one from it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What the open file is: its kind, volume and index, links, size, times and read-only mark.
FileIdentity IdentityOfHandle(HANDLE handle);
