#!/usr/bin/env bash
# Builds the Debian package and checks it as Debian would take it: lintian finds no error
# and no warning, it holds exactly the expected files, each with a Debian mode, it depends
# on the shared libraries its programs need, and the programs it ships run.
set -euo pipefail
# Under pipefail a reader that stops early (grep -q, head) can fail the pipe with the writer's
# SIGPIPE, so each check below reads its whole input.
cd "$(dirname "$0")/../.."
fail() { echo "package test: $*" >&2; exit 1; }

# CI starts from a bare Debian as root: bring the tools the package is built and checked with.
need=()
for tool in lintian:lintian dpkg-shlibdeps:dpkg-dev unzip:unzip; do
    command -v "${tool%%:*}" >/dev/null || need+=("${tool#*:}")
done
# The Windows .zip carries the manual pages as HTML, which groff-base alone cannot write.
groff -man -Thtml </dev/null >/dev/null 2>&1 || need+=(groff)
if [ ${#need[@]} -gt 0 ]; then
    [ "$(id -u)" = 0 ] || fail "needs Debian's ${need[*]}: apt-get install ${need[*]}"
    apt-get install -y --no-install-recommends "${need[@]}" >/dev/null ||
        { apt-get update >/dev/null && apt-get install -y --no-install-recommends "${need[@]}" >/dev/null; } ||
        fail "could not install ${need[*]}"
fi

# The first packing as most build machines have it: umask 022, in UTC. The second, further
# down, has neither, and must give the same bytes.
umask 022
export TZ=UTC
version=$(sed -n 's/^project(vantle VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
package=build/package/vantle_${version}_$(dpkg --print-architecture).deb
rm -f build/package/vantle_* build/package/vantle-*
cmake --workflow --preset package >/dev/null
[ -f "$package" ] || fail "cmake --workflow --preset package made no $package"

# lintian says nothing at all of a package, not even a note; one on hardening is named,
# since hardening is asked for.
lint() {  # PACKAGE WHICH
    local report
    report=$(lintian --fail-on error,warning --display-info "$1" 2>/dev/null) ||
        fail "lintian rejects $2:
$report"
    ! grep -q hardening- <<<"$report" || fail "the programs of $2 are not built hardened"
    [ -z "$report" ] || fail "lintian has notes on $2:
$report"
}
lint "$package" "$package"

expected='drwxr-xr-x ./usr/
drwxr-xr-x ./usr/bin/
-rwxr-xr-x ./usr/bin/vantle
-rwxr-xr-x ./usr/bin/vantle-board
drwxr-xr-x ./usr/lib/
drwxr-xr-x ./usr/lib/systemd/
drwxr-xr-x ./usr/lib/systemd/system/
-rw-r--r-- ./usr/lib/systemd/system/vantle-bulletin@.path
-rw-r--r-- ./usr/lib/systemd/system/vantle-bulletin@.service
-rw-r--r-- ./usr/lib/systemd/system/vantle-bulletin@.timer
drwxr-xr-x ./usr/share/
drwxr-xr-x ./usr/share/doc/
drwxr-xr-x ./usr/share/doc/vantle/
-rw-r--r-- ./usr/share/doc/vantle/README.md.gz
-rw-r--r-- ./usr/share/doc/vantle/changelog.gz
-rw-r--r-- ./usr/share/doc/vantle/copyright
drwxr-xr-x ./usr/share/man/
drwxr-xr-x ./usr/share/man/man1/
-rw-r--r-- ./usr/share/man/man1/vantle-board.1.gz
-rw-r--r-- ./usr/share/man/man1/vantle.1.gz'
actual=$(dpkg-deb -c "$package" | awk '{print $1, $6}' | LC_ALL=C sort -k2)
[ "$actual" = "$expected" ] || fail "the files are not the expected ones:
$(diff <(echo "$expected") <(echo "$actual"))"

depends=$(dpkg-deb -f "$package" Depends)
grep -q '^libc6 (>= [0-9.]*)' <<<"$depends" || fail "Depends is '$depends', not on libc6 with a version"
[ "$(dpkg-deb -f "$package" Version)" = "$version" ] || fail "the package's version is not $version"

# The programs as shipped run, and carry their C++ runtime inside.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$package" "$unpacked"
for program in vantle vantle-board; do
    [ "$("$unpacked/usr/bin/$program" --version)" = "$program $version" ] || fail "$program --version"
    ! readelf -d "$unpacked/usr/bin/$program" | grep 'NEEDED.*libstdc++' >/dev/null ||
        fail "$program loads the shared C++ runtime, which costs more than the rest of a run"
done
zcat "$unpacked/usr/share/doc/vantle/changelog.gz" | sed -n 1p | grep "^vantle ($version)" >/dev/null ||
    fail "the changelog's newest entry is not version $version"
grep -q "vantle $version" <(zcat "$unpacked/usr/share/man/man1/vantle.1.gz") ||
    fail "vantle.1.gz does not carry version $version"
grep -qx "ExecStart=/usr/bin/vantle \${VANTLE_STYLE} \${VANTLE_BULLETIN} \$VANTLE_MORE_PAGES" \
    "$unpacked/usr/lib/systemd/system/vantle-bulletin@.service" ||
    fail "the service does not run the packaged /usr/bin/vantle"
zcat "$unpacked/usr/share/doc/vantle/README.md.gz" | grep '^### With systemd' >/dev/null ||
    fail "README.md.gz is not the README that says how to set the units up"
# Its scripts take the instances away with the package; dpkg runs them as they are.
for script in postinst prerm postrm; do
    dpkg-deb --ctrl-tarfile "$package" | tar -t | grep -x "./$script" >/dev/null || fail "no $script in $package"
done
bash tests/units/check_units.sh build/package
echo "package test: $package passes lintian and holds what it should"

# The same commit packed again from nothing, without the caller setting SOURCE_DATE_EPOCH,
# under umask 002 and nine hours east of UTC, gives the very same bytes: the .debs, the
# zip and the programs. The zone is spelt the POSIX way, which needs no tzdata.
kept=$(mktemp -d)
cp build/package/vantle_* build/package/vantle-* "$kept/" 2>/dev/null || true
rm -rf build/package
(umask 002; export TZ=JST-9; unset SOURCE_DATE_EPOCH; cmake --workflow --preset package >/dev/null)
lint "$package" "$package packed under umask 002 in UTC+9"
for first in "$kept"/*; do
    cmp -s "$first" "build/package/${first##*/}" ||
        fail "packed under umask 022 in UTC and under umask 002 in UTC+9, one commit differs: ${first##*/}"
done
rm -rf "$kept"
echo "package test: packed under umask 022 in UTC and under umask 002 in UTC+9, the same bytes"

# A machine without dpkg-dev or file is told so in one line before anything is built, and
# gets no package without Depends. Every other program is where it was.
bare=$(mktemp -d)
mkdir "$bare/bin"
for program in /usr/local/bin/* /usr/bin/*; do
    name=${program##*/}
    case $name in dpkg-shlibdeps|file) continue ;; esac
    [ -e "$bare/bin/$name" ] || ln -s "$program" "$bare/bin/$name"
done
report=$(PATH=$bare/bin cmake --preset package -B "$bare/build" -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF 2>&1) &&
    fail "the package was configured without dpkg-shlibdeps and file"
grep -qx ' *The Debian package needs dpkg-shlibdeps (package dpkg-dev) and file (package file): apt-get install dpkg-dev file' <<<"$report" ||
    fail "no one line naming what is missing: $report"
rm -rf "$bare"
echo "package test: a build without dpkg-shlibdeps and file stops, saying so in one line"

# Where the ports' toolchains are here, the same preset made the arm64 package and the
# Windows .zip: the same files, and programs that write the sample board's page.
arm64=build/package/vantle_${version}_arm64.deb
if [ -f "$arm64" ]; then
    lint "$arm64" "$arm64"
    actual=$(dpkg-deb -c "$arm64" | awk '{print $1, $6}' | LC_ALL=C sort -k2)
    [ "$actual" = "$expected" ] || fail "the arm64 package's files are not the amd64 one's"
    [ "$(dpkg-deb -f "$arm64" Architecture)" = arm64 ] || fail "$arm64 is not for arm64"
    mkdir "$unpacked/arm64"
    dpkg-deb -x "$arm64" "$unpacked/arm64"
    # QEMU's library prefix stands in for "/" itself, where a name is walked from, so the
    # pages are named from a copy of the board instead.
    cp -r examples/board "$unpacked/board"
    (cd "$unpacked/board" && SOURCE_DATE_EPOCH=732143107 TZ=UTC qemu-aarch64 -L /usr/aarch64-linux-gnu \
        "$unpacked/arm64/usr/bin/vantle" 1 ../arm64.page 2>/dev/null) ||
        fail "the arm64 package's vantle does not run"
    (cd "$unpacked/board" && SOURCE_DATE_EPOCH=732143107 TZ=UTC "$unpacked/usr/bin/vantle" 1 ../amd64.page)
    cmp -s "$unpacked/arm64.page" "$unpacked/amd64.page" || fail "the arm64 package writes another page"
    echo "package test: $arm64 passes lintian and writes the same page"
fi
zip=build/package/vantle-${version}-windows-x86_64.zip
if [ -f "$zip" ]; then
    listed=$(unzip -Z1 "$zip" | sed 's|^[^/]*/||' | sort | tr '\n' ' ')
    [ "$listed" = "LICENSE README.md vantle-board.exe vantle-board.html vantle.exe vantle.html " ] ||
        fail "the Windows .zip holds $listed"
    # DOS times carry no zone: every entry's is the .deb's time in UTC, to its two seconds.
    stamp=$(dpkg-deb --fsys-tarfile "$package" | tar -tv --full-time | awk 'NR == 1 { print $4, $5 }')
    stamp=$(date -u -d "$stamp" +%s)
    times=$(LC_ALL=C unzip -Zv "$zip" | sed -n 's|^ *file last modified on (DOS date/time): *||p' |
            awk '{ print $3, $2, $1, $4 }' | sort -u)
    [ "$(wc -l <<<"$times")" = 1 ] && [ "$(date -u -d "$times" +%s)" = $((stamp / 2 * 2)) ] ||
        fail "the Windows .zip's times are not the .deb's in UTC ($(date -u -d "@$stamp")): $times"
    echo "package test: $zip holds the programs, the README, the licence and the HTML pages, dated in UTC"
fi
