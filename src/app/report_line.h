#pragma once

#include <string>

#include "data/failure.h"

// "Runtime error NNN at LOCATION." and CR LF: the one line a failed run writes. The
// location's names are shown, never obeyed, so the line is always one line.
std::string ReportLine(const Failure& failure);
