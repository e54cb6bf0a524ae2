#include "app/run.h"

int main(int argc, char** argv) { return RunVantle(argc, argv); }
