#pragma once

#include <string>

#include "data/failure.h"

// Whether a failed operation was reading a file or writing one: an I/O error is 161 when
// reading and 160 when writing.
enum class Direction { Reading, Writing };

// Windows' own codes for what the host finds itself, which it words its own way: the
// system's text for these says only "Access denied" or nothing that fits.
constexpr unsigned long kIsADirectory = 336;   // ERROR_DIRECTORY_NOT_SUPPORTED
constexpr unsigned long kReadOnly = 6009;      // ERROR_FILE_READ_ONLY
constexpr unsigned long kLeadsNowhere = 1921;  // ERROR_CANT_RESOLVE_FILENAME: a dangling link

// The run's error number for a Windows error code (GetLastError). Windows kept DOS's
// numbers for the failures they share, so most are the code itself.
ErrorNumber ErrorNumberFor(unsigned long hostError, Direction direction);

// The system's description of an error code, as TrimmedMessage leaves it.
std::string SystemMessage(unsigned long hostError);

// A message text without the full stop and line end it comes with.
std::string TrimmedMessage(std::string text);

// A failed operation on a named file, worded with the system's description of the error. A
// file not found where even its directory is missing (such as on a drive that does not
// exist) is a missing path, 3.
Failure FileFailure(const std::string& operation, const std::string& name, unsigned long hostError,
                    Direction direction);
