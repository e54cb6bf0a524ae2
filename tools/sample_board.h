#pragma once

#include <string>

// The bytes of a board's three files.
struct BoardFiles {
    std::string status;  // "Status.Dat"
    std::string laston;  // "Laston.Dat"
    std::string zlog;    // "Zlog.Dat"
};

// The sample board in examples/board: a week of a small board's activity, with its data
// directory at "DATA/".
BoardFiles SampleBoardFiles();
