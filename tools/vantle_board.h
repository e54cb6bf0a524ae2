#pragma once

// One whole run of vantle-board [DIR], from the command line to the exit status.
int RunVantleBoard(int argc, char** argv);
