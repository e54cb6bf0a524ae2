// The benchmark's floor for writing a page: the named files put one after another into
// OUT as vantle puts its page in place, in a new file beside OUT that is synced, renamed
// over OUT, and the directory synced after it. What is left of vantle's time above this
// is reading the board and making the page.
//   synced_cat OUT FILE...
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

namespace {

bool CopyInto(int out, const char* name) {
    int in = open(name, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    char buffer[1 << 16];
    ssize_t got;
    while ((got = read(in, buffer, sizeof buffer)) > 0)
        if (write(out, buffer, static_cast<size_t>(got)) != got) return false;
    close(in);
    return got == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string target = argv[1];
    std::string::size_type slash = target.rfind('/');
    std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string made = directory + "/.synced-cat";
    int out = open(made.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return 1;
    for (int at = 2; at < argc; ++at)
        if (!CopyInto(out, argv[at])) return 1;
    if (fsync(out) != 0 || close(out) != 0 || rename(made.c_str(), target.c_str()) != 0) return 1;
    int held = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return held >= 0 && fsync(held) == 0 && close(held) == 0 ? 0 : 1;
}
