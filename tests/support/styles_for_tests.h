#pragma once

#include <stdexcept>

#include "style/styles.h"

// The style of a code a test names; a code no style has is the test's own mistake.
inline PageStyle StyleForCode(int code) {
    const PageStyle* style = FindStyle(code);
    if (style == nullptr) throw std::invalid_argument("no style has that code");
    return *style;
}
