#pragma once

#include <string>
#include <vector>

// A command line as Windows hands it over, split into arguments as the C runtime splits
// it, each in UTF-8: the program's name first.
std::vector<std::string> ArgumentsInUtf8(const wchar_t* commandLine);
