#!/usr/bin/env bash
# The whole test suite: every test in the normal build, the same tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, each fuzz target for a minute, the
# ports (tests/ports.sh), the Debian package, and that package under a real systemd.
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

# How many cases ctest runs side by side, which a preset cannot work out from the
# processors: most cases wait rather than compute (held under strace, polling for a file,
# Wine and QEMU starting), so twice the processors, and never fewer than eight.
# tests/ports.sh takes the same.
processors=$(nproc)
export VANTLE_TEST_JOBS=${VANTLE_TEST_JOBS:-$(( processors * 2 > 8 ? processors * 2 : 8 ))}

# A workflow's steps one by one, since `cmake --workflow` takes no parallel level.
workflow() {
    cmake --preset "$1"
    cmake --build --preset "$1"
    ctest --preset "$1" -j "$VANTLE_TEST_JOBS"
}

workflow test
workflow sanitize
cmake --workflow --preset fuzz    # three targets, a minute each, side by side

# The ports: Windows under Wine, Linux on ARM64 and on big-endian s390x under QEMU.
bash tests/ports.sh

# The Debian package, since it is made from what the suites above proved.
bash tests/package/check_package.sh

# Last, that package under a real systemd, in a Debian 12 container that this machine's
# mirror makes once and keeps. It boots a container, so it needs root.
if [ "$(id -u)" -ne 0 ]; then
    echo "tests/all.sh: the systemd boot test is skipped, it needs root to boot a Debian 12 container"
else
    need=()
    command -v debootstrap >/dev/null || need+=(debootstrap)
    command -v systemd-nspawn >/dev/null || need+=(systemd-container)
    if [ ${#need[@]} -gt 0 ]; then
        apt-get install -y --no-install-recommends "${need[@]}" >/dev/null 2>&1 ||
            { apt-get update >/dev/null 2>&1 && apt-get install -y --no-install-recommends "${need[@]}" >/dev/null 2>&1; } ||
            true  # the test says in one line that it skips
    fi
    version=$(sed -n 's/^project(vantle VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
    bash tests/units/systemd_boot_test.sh "build/package/vantle_${version}_$(dpkg --print-architecture).deb"
fi
