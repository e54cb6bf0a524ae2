#pragma once

#include <windows.h>

#include <optional>
#include <string>

// Whether anyone but the system, the administrators, TrustedInstaller and `self` owns the
// directory that `descriptor` describes, or may make, remove or rename entries in it, or
// change who may: one who could put a link or junction where a run with every right would
// follow it. Denials are not counted, so the answer errs towards yes.
bool OthersMayWrite(PSECURITY_DESCRIPTOR descriptor, PSID self);

// Why a run with every right (SYSTEM, or an elevated administrator) must not use
// `directory`, which holds `what`: another user may change it, or a directory it passes
// through below its volume's root, where they could put a link or junction in the run's
// way. The board's own directory and those above it are where the sysop chose to run,
// and are taken as they are. Nothing for any other run, or where no other user may.
std::optional<std::string> EveryRightRefusalAlong(const std::wstring& directory,
                                                  const std::string& what);
