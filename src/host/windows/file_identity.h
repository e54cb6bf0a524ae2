#pragma once

#include <windows.h>

#include "host/host_calls.h"

// Shared every way: no reader's sharing keeps a file from being looked at, and looking
// keeps no one from it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Every open by name says so: a pipe's server behind a name may learn who the run is, but
// never act as it, as it otherwise could as an elevated run.
constexpr DWORD kNoImpersonation = SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION;

// What the open file is: its kind, volume and index, links, size, times and read-only mark.
FileIdentity IdentityOfHandle(HANDLE handle);
