#pragma once

#include <optional>
#include <string>

#include "data/error_number.h"

// Why a step of the run failed: the number it ends with, and where, as the report shows it
// ("open DATA/Laston.Dat: No such file or directory").
struct Failure {
    ErrorNumber number = ErrorNumber::GeneralFailure;
    std::string location;
};

// A step's value, or the failure that stopped it; `value` may still hold what was found
// before the step failed.
template <typename T>
struct Result {
    T value{};
    std::optional<Failure> failure;
};
