#pragma once

#include <string>

#include "style/styles.h"

// The bulletin as it is built: every styling and write operation appends to `bytes`,
// and the mode decides what they append.
struct Page {
    BulletinMode mode;
    std::string bytes;
};
