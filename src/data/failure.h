#pragma once

#include <string>
#include <utility>
#include <variant>

#include "data/error_number.h"

// How far a step on a board file got before it failed, where that decides what is shown:
// an unopened Status.Dat gets the missing-status notice, a file written while it was read is
// read again, and vantle-board words each one its own way.
enum class FailureStage {
    Other,             // a read, a close, a decoder, the bulletin: the run just ends
    NoDirectory,       // the data path fits no directory
    NotOpened,         // the file is missing, refused, or not a regular file
    ChangedWhileRead,  // the board wrote the file while it was read
};

// Why a step of the run failed: the number it ends with, and where, as the report shows it
// ("open DATA/Laston.Dat: No such file or directory").
struct Failure {
    ErrorNumber number = ErrorNumber::GeneralFailure;
    std::string location;
    FailureStage stage = FailureStage::Other;
};

// A step's value, or the failure that stopped it; never both.
template <typename T>
class Result {
public:
    Result(T value) : outcome_(std::move(value)) {}
    Result(Failure failure) : outcome_(std::move(failure)) {}
    bool ok() const { return std::holds_alternative<T>(outcome_); }
    const T& value() const { return std::get<T>(outcome_); }
    T& value() { return std::get<T>(outcome_); }
    const Failure& failure() const { return std::get<Failure>(outcome_); }

private:
    std::variant<T, Failure> outcome_;
};
