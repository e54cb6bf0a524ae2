#pragma once

#include <windows.h>

#include <optional>
#include <string>

// Whether anyone but the system, the administrators, TrustedInstaller and `self` owns the
// directory that `descriptor` describes, or may make, remove or rename entries in it, or
// change who may: one who could put a link or junction where a run with every right would
// follow it. Denials are not counted, so the answer errs towards yes.
bool OthersMayWrite(PSECURITY_DESCRIPTOR descriptor, PSID self);

// Whether anyone but those owns the directory, or may remove or rename the entries in it,
// or change who may: one who could swap a directory in it for a link or junction.
bool OthersMayRemoveEntries(PSECURITY_DESCRIPTOR descriptor, PSID self);

// Why a run with every right (SYSTEM, or an elevated administrator) must not use
// `directory`, which holds `what`: another user may change it, or a directory it passes
// through below its volume's root (judged as the entry itself, a link or junction rather
// than what it leads to), where they could put a link or junction in the run's way, or
// may make a directory of the way that is not there yet. The board's own directory and
// those above it are where the sysop chose to run, and are taken as they are on the way
// to another; `directory` itself is always looked at. Nothing for any other run, or where
// no other user may.
std::optional<std::string> EveryRightRefusalAlong(const std::wstring& directory,
                                                  const std::string& what);

// The same for a file to be read, whose contents would go on the page: the directories of
// its name as given, and of the file it leads to through any link, which must have a name.
// `name` is the file's for the report.
std::optional<std::string> EveryRightRefusalToRead(const std::wstring& file,
                                                   const std::string& name);

// Whether the run is SYSTEM or an elevated administrator.
bool RunsElevated();
