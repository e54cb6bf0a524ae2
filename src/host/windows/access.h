#pragma once

#include <windows.h>

#include <string>

#include "host/host_calls.h"

// Who may change a file or directory, from its owner and access list, for the rules of a
// run with every right (SYSTEM, or an elevated administrator).

// Whether anyone but the system, the administrators, TrustedInstaller and `self` owns the
// directory that `descriptor` describes, or may make, remove or rename entries in it, or
// change who may: one who could put a link or junction where a run with every right would
// follow it. Denials are not counted, so the answer errs towards yes.
bool OthersMayWrite(PSECURITY_DESCRIPTOR descriptor, PSID self);

// Whether anyone but those owns the directory, or may remove or rename the entries in it,
// or change who may: one who could swap a directory in it for a link or junction.
bool OthersMayRemoveEntries(PSECURITY_DESCRIPTOR descriptor, PSID self);

// The run itself.
Runner WindowsRunner();

// Adds to `identity` who owns the entry open as `handle` (opened with READ_CONTROL) and who
// else may change it, as far as a run with every right must know; one whose owner and list
// cannot be read counts as one others may change.
void AddStanding(HANDLE handle, FileIdentity& identity);
