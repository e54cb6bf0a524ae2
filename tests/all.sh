#!/usr/bin/env bash
# The whole test suite: every test in the normal build, the same tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, each fuzz target for a minute, then the
# ports (tests/ports.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

# The fuzz targets need clang 14 and its libFuzzer runtime; say so before anything runs.
if command -v dpkg-query >/dev/null; then
    for package in clang-14 libclang-rt-14-dev; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            echo "tests/all.sh: the fuzz tests need Debian's $package: apt-get install clang-14 libclang-rt-14-dev" >&2
            exit 1
        fi
    done
fi

cmake --workflow --preset test
cmake --workflow --preset sanitize
cmake --workflow --preset fuzz

# The ports: Windows under Wine, Linux on ARM64 and on big-endian s390x under QEMU.
bash tests/ports.sh

# The Debian package, last, since it is made from what the suites above proved.
bash tests/package/check_package.sh
