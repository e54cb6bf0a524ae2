#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a sysop gets: both programs,
# both manual pages, the README, one version, and pages that groff finds nothing wrong with.
# A port's build gives its programs' suffix (.exe) and the emulator that runs them.
set -euo pipefail
build=$1 version=$2 suffix=${3-}
emulator=("${@:4}")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/vantle$suffix bin/vantle-board$suffix share/man/man1/vantle.1 share/man/man1/vantle-board.1; do
    [ -s "$prefix/$file" ] || fail "$file is not installed"
done
# The Linux help sends the sysop to the README beside the other documentation.
if [ -z "$suffix" ]; then
    cmp -s "$prefix/share/doc/vantle/README.md" "$(dirname "$0")/../../README.md" ||
        fail "share/doc/vantle/README.md is not the README"
fi
# Windows ends each line in CR LF, of which the shell takes off the LF.
end=""
[ "$suffix" = .exe ] && end=$'\r'
[ "$("${emulator[@]}" "$prefix/bin/vantle$suffix" --version)" = "vantle $version$end" ] || fail "vantle --version"
[ "$("${emulator[@]}" "$prefix/bin/vantle-board$suffix" --version)" = "vantle-board $version$end" ] ||
    fail "vantle-board --version"
for page in vantle vantle-board; do
    grep -q "^\.TH [A-Z-]* 1 [0-9-]* \"vantle $version\"" "$prefix/share/man/man1/$page.1" ||
        fail "$page.1 does not carry version $version"
done
if command -v groff >/dev/null; then
    for page in "$prefix"/share/man/man1/*.1; do
        warnings=$(groff -ww -z -man "$page" 2>&1)
        [ -z "$warnings" ] || fail "groff warns about $(basename "$page"): $warnings"
    done
else
    echo "install test: groff is not installed, so the manual pages were not linted"
fi
echo "install test: the install tree is complete"
