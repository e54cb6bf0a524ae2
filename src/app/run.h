#pragma once

#include <string>
#include <vector>

// One whole run, from the command line (the program's name first) to the exit status.
int RunVantle(const std::vector<std::string>& arguments);
