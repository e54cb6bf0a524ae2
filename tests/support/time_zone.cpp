/*
 * Sets or removes TZ, then rereads it; on Windows an empty value removes it.
 */
#include "time_zone.h"

#include <stdlib.h>
#include <time.h>

void SetTimeZone(const char* zone) {
#ifdef _WIN32
    _putenv_s("TZ", zone != nullptr ? zone : "");
    _tzset();
#else
    if (zone != nullptr)
        setenv("TZ", zone, 1);
    else
        unsetenv("TZ");
    tzset();
#endif
}
