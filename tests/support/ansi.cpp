/*
 * Looks up the escape sequences for a palette entry from 0 to 15 in a fixed table, and throws for
 * any other number before the table is indexed.
 */
#include "ansi.h"

#include <stdexcept>

std::string Ansi(int color) {
    static const char* const kColor[16] = {
        "\x1b[0m\x1b[30m", "\x1b[0m\x1b[34m", "\x1b[0m\x1b[32m", "\x1b[0m\x1b[36m",
        "\x1b[0m\x1b[31m", "\x1b[0m\x1b[35m", "\x1b[0m\x1b[33m", "\x1b[0m\x1b[37m",
        "\x1b[1m\x1b[30m", "\x1b[1m\x1b[34m", "\x1b[1m\x1b[32m", "\x1b[1m\x1b[36m",
        "\x1b[1m\x1b[31m", "\x1b[1m\x1b[35m", "\x1b[1m\x1b[33m", "\x1b[1m\x1b[37m"};
    if (color < 0 || color > 15) throw std::invalid_argument("no such colour");
    return kColor[color];
}
