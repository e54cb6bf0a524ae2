#!/usr/bin/env bash
# The host's headers stay in src/host, and the core never reaches the host or the run:
# a port is a second implementation of src/host and nothing else.
set -euo pipefail
root=$1
fail=0
platform='#include <(unistd|fcntl|signal|dirent|spawn|termios|windows|io|direct|poll|pwd|grp|dlfcn)\.h>|#include <sys/'
if found=$(grep -rEn "$platform" "$root/src" "$root/tools" --include='*.cpp' --include='*.h' |
           grep -v "^$root/src/host/"); then
    echo "platform headers outside src/host:"; echo "$found"; fail=1
fi
if found=$(grep -rEn '#include "(host|app|tools)/' "$root/src/data" "$root/src/style" "$root/src/sections"); then
    echo "the core reaches outside itself:"; echo "$found"; fail=1
fi
if found=$(grep -rEn '#include "host/(posix|windows)/' "$root/src" "$root/tools" "$root/fuzz" |
           grep -v "^$root/src/host/"); then
    echo "a host's own files reached from outside it:"; echo "$found"; fail=1
fi
for header in "$root"/src/host/*.h; do
    if grep -En "$platform" "$header"; then echo "a host interface needs a platform header: $header"; fail=1; fi
done
[ $fail -eq 0 ] && echo "layout: platform headers only in src/host, the core self-contained"
exit $fail
