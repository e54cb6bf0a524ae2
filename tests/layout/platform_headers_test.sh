#!/usr/bin/env bash
# The host's headers stay in src/host, the core never reaches the host or the run, and the
# host never reaches the run or the tools: a port is a second implementation of src/host and
# nothing else.
set -euo pipefail
root=$1
fail=0
# The standard library's headers have neither a suffix nor a folder; every other system
# header (<unistd.h>, <sys/stat.h>, <linux/fs.h>, <windows.h>, <aclapi.h>) belongs to a platform.
platform='#include <[^>]*[./][^>]*>'
if found=$(grep -rEn "$platform" "$root/src" "$root/tools" --include='*.cpp' --include='*.h' |
           grep -v "^$root/src/host/"); then
    echo "platform headers outside src/host:"; echo "$found"; fail=1
fi
if found=$(grep -rEn '#include "(host|app|tools)/' "$root/src/data" "$root/src/style" "$root/src/sections"); then
    echo "the core reaches outside itself:"; echo "$found"; fail=1
fi
# A host is a folder of src/host, whatever its name: posix, linux, windows, or a port's.
hosts=$(cd "$root/src/host" && find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | paste -sd'|')
if found=$(grep -rEn "#include \"host/($hosts)/" "$root/src" "$root/tools" "$root/fuzz" |
           grep -v "^$root/src/host/"); then
    echo "a host's own files reached from outside it:"; echo "$found"; fail=1
fi
# The host serves the programs and knows nothing of them: not the run, not the tools, whose
# headers are included by their bare names.
tools_headers=$(cd "$root/tools" && ls -- *.h | sed 's/\./\\./g' | paste -sd'|')
if found=$(grep -rEn "#include \"((app|tools)/|($tools_headers)\")" "$root/src/host"); then
    echo "the host reaches the programs above it:"; echo "$found"; fail=1
fi
# Each program's entry point lives with the program: vantle's in src/app, vantle-board's in tools.
if found=$(grep -rEn '\b(w?main|w?WinMain|_tmain)[[:space:]]*\(' "$root/src/host"); then
    echo "an entry point in the host:"; echo "$found"; fail=1
fi
for header in "$root"/src/host/*.h; do
    if grep -En "$platform" "$header"; then echo "a host interface needs a platform header: $header"; fail=1; fi
done
# The policy every host shares is written once, without a platform of its own.
for shared in "$root"/src/host/*.cpp; do
    if grep -En "$platform|#include \"host/($hosts)/" "$shared"; then
        echo "the hosts' shared policy reaches a platform: $shared"; fail=1
    fi
done
[ $fail -eq 0 ] && echo "layout: platform headers only in src/host, the core self-contained, the host below the programs"
exit $fail
