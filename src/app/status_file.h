#pragma once

#include "data/record_layout.h"

// Loads the status record from "Status.Dat" in the current directory, whatever its case. Returns 0,
// or the open's error number when the file cannot be opened; a failed read or close ends the run.
int LoadStatus(StatusRecord& status);
