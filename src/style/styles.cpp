#include "style/styles.h"

const PageStyle* FindStyle(int code) {
    for (const PageStyle& style : kStyles)
        if (style.code == code) return &style;
    return nullptr;
}
