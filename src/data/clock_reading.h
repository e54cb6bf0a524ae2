#pragma once

// One reading of the local clock: the date and the time belong to the same instant.
struct ClockReading {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
