#pragma once

#include <string>

#include "data/failure.h"

// Whether a failed operation was reading a file or writing one: an I/O error is 161 when
// reading and 160 when writing.
enum class Direction { Reading, Writing };

// The run's error number for a host error code (errno).
ErrorNumber ErrorNumberFor(int hostError, Direction direction);

// A failed operation on a named file, worded with the host's description of the error. A
// missing file is 2, but a missing directory in its name is 3.
Failure FileFailure(const std::string& operation, const std::string& name, int hostError,
                    Direction direction);
