#pragma once

#include <optional>
#include <string_view>

#include "data/failure.h"

// Colour only on a terminal, and never when NO_COLOR is set to anything.
bool ConsoleWantsColor();

// The console screens go to standard error, as far as it takes them: the console is not
// the job, so a full disk or a closed pipe there never ends the run.
void WriteStandardError(std::string_view text);

// The report and the version go to standard output; false when it refuses them.
bool WriteStandardOutput(std::string_view text);
