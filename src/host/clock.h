#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "data/clock_reading.h"

// The system clock.
std::time_t Now();

// An instant in local time, as TZ says; empty when the host cannot show it or its year is
// outside 1 to 9999.
std::optional<ClockReading> LocalTimeAt(std::time_t instant);

// Why the host cannot show local time as TZ says, naming the value; nothing when it can.
std::optional<std::string> TimeZoneRefusal();

// Waits a little while.
void Pause(unsigned milliseconds);

// A seed for the banner's colours from the time of day.
unsigned SeedFromTimeOfDay();
