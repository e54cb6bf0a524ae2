#pragma once

#include <string>

#include "data/record_layout.h"

// Loads the status record from `name`, "Status.Dat" as found in the current directory.
// Returns 0, or the open's error number when the file cannot be opened; a failed read or
// close ends the run.
int LoadStatus(const std::string& name, StatusRecord& status);
