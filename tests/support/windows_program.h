#pragma once

#include <string>

// For the end-to-end tests of the Windows program, which run here on Linux.

// The helper program of the Windows build (VANTLE_TEST_HELPER), run under Wine like the
// program under test: it holds a file open as a reader would, and tells system messages.
std::string TestHelper();

// `text` with each "{N}" replaced by what the Windows program says for the system error N:
// the system's message, without its full stop and line end.
std::string WithSystemMessages(const std::string& text);
