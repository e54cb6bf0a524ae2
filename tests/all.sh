#!/usr/bin/env bash
# The whole test suite: every test in the normal build, the same tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, each fuzz target for a minute, the
# ports (tests/ports.sh), the Debian package, and that package under a real systemd.
# Ends with one line counting the cases that passed, failed and were skipped; run as an
# ordinary user, a line before it names the cases that need root.
set -euo pipefail
cd "$(dirname "$0")/.."

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# What the suites need besides the ports' own (tests/ports.sh sees to those): the build and
# its tests, clang and its libFuzzer runtime for the fuzz targets, setfacl and strace for
# the cases that use them, systemd-analyze for the units, hyperfine, GNU time and python3
# for the benchmark's test, and what the package is made and checked with. Root installs
# those that are missing; anyone else is told them in one line.
packages=(g++ cmake ninja-build libgtest-dev clang libclang-rt-14-dev acl strace systemd
          hyperfine time python3 groff dpkg-dev lintian unzip file)
missing=()
for package in "${packages[@]}"; do installed "$package" || missing+=("$package"); done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "tests/all.sh needs Debian's ${missing[*]}: sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
    echo "tests/all.sh: installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    { apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
        { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; }; } >&2
fi

# How many cases ctest runs side by side, which a preset cannot work out from the
# processors: most cases wait rather than compute (held under strace, polling for a file,
# Wine and QEMU starting), so twice the processors, and never fewer than eight.
# tests/ports.sh takes the same.
processors=$(nproc)
export VANTLE_TEST_JOBS=${VANTLE_TEST_JOBS:-$(( processors * 2 > 8 ? processors * 2 : 8 ))}

# Every ctest run leaves its cases' outcomes here, tests/ports.sh's too, for the last lines.
results=$(mktemp -d)
export VANTLE_TEST_RESULTS=$results
step=""                          # what runs now, named if it stops the run
script_passed=0 script_skipped=0 # the package check and the systemd boot test, a case each
boot_test_needs_root=false

# The sum of one attribute of every ctest run's suite; 0 before the first has run.
total() {
    cat "$results"/*.xml 2>/dev/null | sed -n "s/^[[:space:]]*$1=\"\([0-9]*\)\".*/\1/p" |
        awk '{ n += $1 } END { print n + 0 }'
}

# "SUITE COUNT" for each suite of cases skipped because the run is not root's: the reason
# gtest writes on the line after "Skipped" says root.
root_only_cases() {
    awk '
        /<testcase name=/ { match($0, /name="[^"]*"/); name = substr($0, RSTART + 6, RLENGTH - 7) }
        reason { if ($0 ~ /root/) { sub(/^e2e\//, "", name); sub(/^[^.]*\//, "", name)
                                    sub(/\..*/, "", name); count[name]++ }
                 reason = 0 }
        /: Skipped$/ { reason = 1 }
        END { for (suite in count) print suite, count[suite] }
    ' < <(cat "$results"/*.xml 2>/dev/null) | sort
}

# What an ordinary user's run left out, in one line.
say_what_needs_root() {
    local runs list what=""
    runs=$(root_only_cases | awk '{ n += $2 } END { print n + 0 }')
    list=$(root_only_cases | awk '{ printf "%s%s %s", (NR > 1 ? ", " : ""), $1, $2 }')
    [ "$runs" -gt 0 ] && what="$runs runs of cases ($list)"
    if $boot_test_needs_root; then what="${what:+$what and }the systemd boot test"; fi
    [ -z "$what" ] ||
        echo "tests/all.sh: as an ordinary user it skipped what needs root, $what; to run them too: sudo bash tests/all.sh"
}

summary() {
    local status=$? failed skipped passed
    set +e  # the last lines are said whatever stopped the run
    failed=$(total failures) skipped=$(( $(total skipped) + script_skipped ))
    passed=$(( $(total tests) - $(total failures) - $(total skipped) + script_passed ))
    [ "$(id -u)" -eq 0 ] || say_what_needs_root
    # A step that stopped the run without a failed case (a build, a script) is one failure.
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
        echo "tests/all.sh: ${step:-a step} failed (exit status $status)"
        failed=1
    fi
    echo "tests/all.sh: $passed passed, $failed failed, $skipped skipped"
    rm -rf "$results"
}
trap summary EXIT

# A workflow's steps one by one, since `cmake --workflow` takes no parallel level.
workflow() {
    step="the $1 workflow"
    cmake --preset "$1"
    cmake --build --preset "$1"
    ctest --preset "$1" -j "${2:-$VANTLE_TEST_JOBS}" --output-junit "$results/$1.xml"
}

workflow test
workflow sanitize
workflow fuzz 3    # three targets, a minute each, side by side

# The ports: Windows under Wine, Linux on ARM64 and on big-endian s390x under QEMU.
step="the ports"
bash tests/ports.sh

# The Debian package, since it is made from what the suites above proved.
step="the package check"
bash tests/package/check_package.sh
script_passed=$(( script_passed + 1 ))

# Last, that package under a real systemd, in a Debian 12 container that this machine's
# mirror makes once and keeps. It boots a container, so it needs root.
if [ "$(id -u)" -ne 0 ]; then
    boot_test_needs_root=true
    script_skipped=$(( script_skipped + 1 ))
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
    step="the systemd boot test"
    bash tests/units/systemd_boot_test.sh "build/package/vantle_${version}_$(dpkg --print-architecture).deb" |
        tee "$results/boot.log"
    if grep -q '^systemd boot test: skipped' "$results/boot.log"; then
        script_skipped=$(( script_skipped + 1 ))
    else
        script_passed=$(( script_passed + 1 ))
    fi
fi
