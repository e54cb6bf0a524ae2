#pragma once

// One whole run, from the command line to the exit status.
int RunVantle(int argc, char** argv);
