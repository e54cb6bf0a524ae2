#pragma once

// The waits between tries at a file that another program holds (a reader of the bulletin,
// the board writing one of its files): about three seconds in all, short at first since
// most let go at once.
inline constexpr unsigned kHeldFilePauses[] = {10, 20, 40, 80, 160, 320, 640, 1000, 1000};
