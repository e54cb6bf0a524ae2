#pragma once

#include <string>
#include <vector>

// One whole run of vantle-board [DIR], from the command line (the program's name first) to
// the exit status.
int RunVantleBoard(const std::vector<std::string>& arguments);
