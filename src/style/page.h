#pragma once

#include <string>

#include "style/styles.h"

// The bulletin as it is built: every styling and write operation appends to `bytes`,
// and the style decides what they append.
struct Page {
    PageStyle style;
    std::string bytes;
};
