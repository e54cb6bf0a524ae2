#pragma once

#include <string>

// The full name of a data file: the board's stored data path followed directly by the
// file's name.
std::string DataFileName(const std::string& dataPath, const std::string& fileName);

// The program's own full path as the host reports it; empty when it cannot tell.
std::string ProgramPath();
