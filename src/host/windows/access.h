#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "host/host_calls.h"

// Who may change a file or directory, from its owner and access list, for the rules of a
// run with every right (SYSTEM, or an elevated administrator).

// Who besides the system, the administrators, TrustedInstaller and `self` may make, remove
// or rename entries in what `descriptor` describes, or change who may, each as a user other
// than its owner: one who could put a link or junction where a run with every right would
// follow it. An untrusted owner may do anything, and so may anyone where there is no list.
// Denials are not counted, so the answer errs towards more.
std::vector<Grant> UntrustedWriters(PSECURITY_DESCRIPTOR descriptor, PSID self);

// The run itself.
Runner WindowsRunner();

// Adds to `identity` who owns the entry open as `handle` (opened with READ_CONTROL) and who
// else may change it, as far as a run with every right must know; one whose owner and list
// cannot be read counts as one others may change.
void AddStanding(HANDLE handle, FileIdentity& identity);
