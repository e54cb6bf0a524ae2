#pragma once

#include <string>
#include <vector>

// A command line as Windows hands it over, split into arguments by CommandLineToArgvW,
// the shell's own rules, each in UTF-8: the program's name first. (The C runtime's split
// differs only in rare quoting, such as "" inside quotes.)
std::vector<std::string> ArgumentsInUtf8(const wchar_t* commandLine);
