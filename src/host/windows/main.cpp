#include "app/run.h"
#include "host/windows/arguments.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments = ArgumentsInUtf8(argc, argv);
    return RunVantle(argc, ArgumentPointers(arguments).data());
}
