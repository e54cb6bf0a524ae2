#pragma once

#include <string>

// The board's files for one fuzz input, held in memory in place of the host's files.
void SetMemoryFile(const std::string& name, std::string bytes);

// What a failed read throws here, where the program would end the run.
struct BoardFileFailure {
    int errorNumber;
};
