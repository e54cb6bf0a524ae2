#include "host/windows/arguments.h"

#include <windows.h>

#include <shellapi.h>  // needs windows.h before it

#include "host/windows/wide_text.h"

std::vector<std::string> ArgumentsInUtf8(const wchar_t* commandLine) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(commandLine, &count);
    std::vector<std::string> arguments;
    if (wide == nullptr) return arguments;
    for (int at = 0; at < count; ++at) arguments.push_back(Narrow(wide[at]));
    LocalFree(wide);
    return arguments;
}
