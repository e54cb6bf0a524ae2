#pragma once

// Sets TZ for this process and has the C library read it again; nullptr removes it.
void SetTimeZone(const char* zone);
