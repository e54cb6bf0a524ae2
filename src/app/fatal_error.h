#pragma once

#include <string>

#include "app/host_errors.h"

// Ends the run: removes what the run left half made, reports "Runtime error NNN at
// LOCATION." on standard output and exits with the error number.
[[noreturn]] void FatalError(int errorNumber, const std::string& location);

// FatalError for a failed host operation on a named file. The location names the
// operation, the file and the host's description of the error.
[[noreturn]] void FailFileOperation(const std::string& operation, const std::string& name,
                                    int hostError, Direction direction);

// The error number of a failed operation on a named file: a missing file is 2, but a
// missing directory in its name is 3.
int FileErrorNumber(const std::string& name, int hostError, Direction direction);
