#pragma once

// Whether a failed operation was reading a file or writing one: an I/O error is 161 when
// reading and 160 when writing.
enum class Direction { Reading, Writing };

// The run's error number for a host error code (errno).
int ErrorNumberFor(int hostError, Direction direction);
