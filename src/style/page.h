#pragma once

#include <string>

// The style of one bulletin, fixed by the processing code before anything is written.
struct BulletinMode {
    int processingCode = 4;
    bool ansi = false;         // codes 1 and 2: colour escape sequences
    bool ibmGraphics = false;  // codes 1 and 3: code page 437 line drawing and marker
};

// The processing code's style; the code must be 1 to 4.
BulletinMode ModeForCode(int processingCode);

// The bulletin as it is built: every styling and write operation appends to `bytes`,
// and the mode decides what they append.
struct Page {
    BulletinMode mode;
    std::string bytes;
};
