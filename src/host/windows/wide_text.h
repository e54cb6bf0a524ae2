#pragma once

#include <string>
#include <string_view>

// Windows names files in UTF-16; the run keeps every name in UTF-8 and converts at the
// calls. Text that is not valid UTF-8 or UTF-16 gets U+FFFD in place of the bad part.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
