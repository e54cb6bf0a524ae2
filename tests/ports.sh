#!/usr/bin/env bash
# The ports' part of the test command: each port's workflow (configure, build, test) needs
# Debian packages of its own. As root, missing ones are installed with apt-get; otherwise
# the workflows they are missing for are named in one line and left out. With CI=true every
# port runs, and a package that cannot be installed fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A needs=(
    [windows]="g++-mingw-w64-x86-64-posix wine wine64"
    [arm64]="g++-aarch64-linux-gnu qemu-user"
    [s390x]="g++-s390x-linux-gnu qemu-user"
)
ports=(windows arm64 s390x)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing_for() {
    local package
    for package in ${needs[$1]}; do installed "$package" || echo "$package"; done
}

missing=$(for port in "${ports[@]}"; do missing_for "$port"; done | sort -u | tr '\n' ' ')
missing=${missing% }

if [ -n "$missing" ] && [ "$(id -u)" = 0 ]; then
    echo "tests/ports.sh: installing $missing" >&2
    export DEBIAN_FRONTEND=noninteractive
    # shellcheck disable=SC2086
    if ! { apt-get update -qq && apt-get install -y -qq --no-install-recommends $missing; } >&2; then
        [ "${CI:-}" = true ] && { echo "tests/ports.sh: cannot install $missing" >&2; exit 1; }
    fi
fi

run=() skipped=()
for port in "${ports[@]}"; do
    if [ -z "$(missing_for "$port")" ]; then run+=("$port"); else skipped+=("$port"); fi
done
if [ ${#skipped[@]} -gt 0 ]; then
    still=$(for port in "${skipped[@]}"; do missing_for "$port"; done | sort -u | tr '\n' ' ')
    still=${still% }
    if [ "${CI:-}" = true ]; then
        echo "tests/ports.sh: CI runs every port, but the ${skipped[*]} workflows lack $still" >&2
        exit 1
    fi
    echo "tests/ports.sh: not running the ${skipped[*]} workflows: missing Debian packages $still (apt-get install $still)" >&2
fi

# Each workflow's steps, with ctest running cases side by side as tests/all.sh does, and
# leaving their outcomes where tests/all.sh counts them.
processors=$(nproc)
jobs=${VANTLE_TEST_JOBS:-$(( processors * 2 > 8 ? processors * 2 : 8 ))}
for port in "${run[@]}"; do
    cmake --preset "$port"
    cmake --build --preset "$port"
    # Wine and QEMU now and then fail a case under load that passes alone, in their own
    # timing rather than the program's; a case that fails twice fails the run.
    ctest --preset "$port" -j "$jobs" --repeat until-pass:2 \
        ${VANTLE_TEST_RESULTS:+--output-junit "$VANTLE_TEST_RESULTS/$port.xml"}
done
