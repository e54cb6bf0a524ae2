#pragma once

#include <string>
#include <vector>

// The command line as wmain is given it, in UTF-8 for the run.
std::vector<std::string> ArgumentsInUtf8(int argc, wchar_t** argv);

// argv for the run: a pointer to each argument, then a null one.
std::vector<char*> ArgumentPointers(std::vector<std::string>& arguments);
