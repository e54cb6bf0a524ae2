#pragma once

#include <string>

#include "data/failure.h"
#include "host/host_calls.h"

// Whether a failed operation was reading a file or writing one: an I/O error is 161 when
// reading and 160 when writing.
enum class Direction { Reading, Writing };

// The run's number for what came of a call, as the board's DOS software numbers it.
ErrorNumber NumberFor(Outcome outcome, Direction direction);

// A failed operation on a named file, in the host's words: "open DATA/Laston.Dat: No such
// file or directory". A missing file whose very directory is missing is a missing path, 3.
Failure FileFailure(const std::string& operation, const std::string& name, Status status,
                    Direction direction);

// A name's directory and last component, as the host writes names: "." for a bare name, a
// root with its separator, and on a host with drives "C:" for a name in a drive's current
// directory.
struct NameParts {
    std::string directory;
    std::string entry;
};
NameParts SplitName(const std::string& name);

// `entry` in `directory`, with the host's separator between them where it needs one.
std::string JoinName(const std::string& directory, const std::string& entry);
