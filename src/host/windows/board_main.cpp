#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "host/windows/arguments.h"
#include "vantle_board.h"

int wmain(int argc, wchar_t** argv) {
    // The report's lines end as on every other host; the C runtime would add CRs to them.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> arguments = ArgumentsInUtf8(argc, argv);
    return RunVantleBoard(argc, ArgumentPointers(arguments).data());
}
