/*
 * Hands the command line to RunVantleBoard and returns its exit status.
 */
#include "host/program.h"
#include "vantle_board.h"

int main(int argc, char** argv) { return RunVantleBoard(ProgramArguments(argc, argv)); }
