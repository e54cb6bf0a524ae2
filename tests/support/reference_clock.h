#pragma once

#include <cstdint>
#include <string>

// This machine's C library as the reference for the page's clock: the local time of an
// instant in a TZ value, as the page's clock line shows it.
struct ReferenceTime {
    long long year = 0;
    std::string time;  // "Time: 12:00:00 am"
    std::string date;  // "Date: 1/01/1"
};
ReferenceTime ReferenceTimeAt(const std::string& zone, std::int64_t instant);

// The first instant whose local year in `zone` is `year` or later, by the C library.
std::int64_t ReferenceYearBegins(const std::string& zone, int year);
