#include "app/run.h"
#include "host/program.h"

int main(int argc, char** argv) { return RunVantle(ProgramArguments(argc, argv)); }
