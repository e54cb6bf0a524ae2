#pragma once

#include <ostream>

// Writes what vantle reads from the board whose main directory is the current one: each
// file's full name and size, every field vantle uses, and what will make vantle fail or
// look wrong. Returns the status vantle would end with on this board (0: it would write
// the bulletin).
int ReportOnBoard(std::ostream& out);
