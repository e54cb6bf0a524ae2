#include "host/windows/arguments.h"

#include "host/windows/wide_text.h"

std::vector<std::string> ArgumentsInUtf8(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int at = 0; at < argc; ++at) arguments.push_back(Narrow(argv[at]));
    return arguments;
}

std::vector<char*> ArgumentPointers(std::vector<std::string>& arguments) {
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return pointers;
}
