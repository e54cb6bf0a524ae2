#include "style/styles.h"

const BulletinMode* FindStyle(int processingCode) {
    for (const BulletinMode& style : kStyles)
        if (style.processingCode == processingCode) return &style;
    return nullptr;
}
