#pragma once

#include <optional>
#include <string>

#include "data/failure.h"

// Opens /dev/null on any of standard input, output and error that is closed, so that no
// file the run opens can take their place. The first thing a run does; false when a
// closed one cannot be filled, and the run must open nothing.
bool GuardStandardStreams();

// The program's own full path as the host reports it; empty when it cannot tell.
std::string ProgramPath();

// Makes `directory` the current one.
std::optional<Failure> EnterDirectory(const std::string& directory);

// The current directory's full name.
std::string CurrentDirectory();
