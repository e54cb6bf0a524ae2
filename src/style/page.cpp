#include "style/page.h"

BulletinMode ModeForCode(int processingCode) {
    return {processingCode, processingCode == 1 || processingCode == 2,
            processingCode == 1 || processingCode == 3};
}
