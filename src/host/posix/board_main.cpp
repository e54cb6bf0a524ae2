#include "vantle_board.h"

int main(int argc, char** argv) { return RunVantleBoard(argc, argv); }
