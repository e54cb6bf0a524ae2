#pragma once

#include <string>

#include "host/host_calls.h"

// What errno means to the rules above the table.
Status StatusOf(int error);

// The outcome of a call that returned `result`: done, or what errno says went wrong.
Status ResultStatus(int result);

// The C library's words for a status: its errno's, or those of the errno that stands for an
// outcome the rules found themselves.
std::string Describe(const Status& status);
