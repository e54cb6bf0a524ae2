#!/usr/bin/env bash
# Installs a build into a temporary root and checks its systemd units there, as systemd
# loads them: each unit, instantiated for a board, passes `systemd-analyze verify` without
# a word (which also finds, in the same tree, the program the service runs and the manual
# page it names), and the service's sandbox rates 2.0 or lower in `systemd-analyze security`.
#   bash tests/units/check_units.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
if ! command -v systemd-analyze >/dev/null; then
    echo "units test: skipped, systemd-analyze is not installed (Debian's systemd package)"
    exit 0
fi
fail() { echo "units test: $*" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# The host's own units give the instances the targets they are ordered against; the
# build's are installed over them.
host_units=$(pkg-config --variable=systemdsystemunitdir systemd 2>/dev/null || echo /lib/systemd/system)
mkdir -p "$root/usr/lib/systemd/system"
find "$host_units" -maxdepth 1 -name '*.target' -exec cp -P {} "$root/usr/lib/systemd/system/" \;
DESTDIR=$root cmake --install "$build" >/dev/null
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
service=$(find "$root" -name 'vantle-bulletin@.service' -path '*/systemd/system/*')
[ -n "$service" ] || fail "vantle-bulletin@.service is not installed"
units_dir=$(dirname "$service")
for kind in timer path; do
    [ -f "$units_dir/vantle-bulletin@.$kind" ] || fail "vantle-bulletin@.$kind is not installed beside the service"
done

instance=$(systemd-escape --path /srv/dos/drive_c/BBS)
[ "$instance" = srv-dos-drive_c-BBS ] || fail "systemd-escape gave $instance"
for kind in service timer path; do
    unit=vantle-bulletin@$instance.$kind
    # verify says what it finds wrong but ends well on much of it: any word is a failure.
    report=$(MANPATH=$root$prefix/share/man systemd-analyze verify --root="$root" "$unit" 2>&1) ||
        fail "systemd-analyze verify $unit failed: $report"
    [ -z "$report" ] || fail "systemd-analyze verify $unit: $report"
done

unit=vantle-bulletin@$instance.service
report=$(systemd-analyze security --offline=true --root="$root" --threshold=20 "$unit" 2>&1) ||
    fail "the sandbox of $unit rates above 2.0: $(grep -- '✗' <<<"$report")
$(grep 'Overall exposure' <<<"$report")"
score=$(sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p' <<<"$report")
[ -n "$score" ] || fail "systemd-analyze security gave no score: $report"
echo "units test: the three units verify, and the service's exposure is $score (at most 2.0)"
