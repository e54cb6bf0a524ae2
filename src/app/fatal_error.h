#pragma once

#include "data/failure.h"

// Ends the run: removes what the run left half made, reports "Runtime error NNN at
// LOCATION." on standard output, and gives the exit status, the error number.
int FatalError(const Failure& failure);
