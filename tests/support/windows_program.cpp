/*
 * Fills system messages into texts. WithSystemMessages copies the text and passes each number in
 * braces to SystemMessage, which has the helper program print the message and trims its end.
 */
#include "windows_program.h"

#include <cstdlib>
#include <map>
#include <stdexcept>

#include "board_fixture.h"

namespace {

std::string SystemMessage(const std::string& code) {
    // Each new code costs a program run, so its message is kept for the rest of the process; a
    // failed run throws and stores nothing.
    static std::map<std::string, std::string> known;
    auto found = known.find(code);
    if (found != known.end()) return found->second;
    TempDir temp;
    RunOptions options;
    options.program = TestHelper();
    RunResult run = RunProgram(temp.path, {"message", code}, options);
    if (run.status != 0) throw std::runtime_error("no system message for error " + code);
    std::string text = run.out;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return known[code] = text;
}

}  // namespace

std::string TestHelper() {
    const char* helper = std::getenv("VANTLE_TEST_HELPER");
    return helper != nullptr ? helper : "";
}

std::string WithSystemMessages(const std::string& text) {
    std::string result;
    for (std::size_t at = 0; at < text.size();) {
        // When no "{" is left, `open` is npos and the second find gives npos too.
        std::size_t open = text.find('{', at), close = text.find('}', open);
        if (open == std::string::npos || close == std::string::npos) {
            result += text.substr(at);
            break;
        }
        result +=
            text.substr(at, open - at) + SystemMessage(text.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    return result;
}
