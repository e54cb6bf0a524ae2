#pragma once

#include <stdexcept>

#include "style/styles.h"

// The style of a code a test names; a code no style has is the test's own mistake.
inline BulletinMode ModeForCode(int processingCode) {
    const BulletinMode* style = FindStyle(processingCode);
    if (style == nullptr) throw std::invalid_argument("no style has that code");
    return *style;
}
