#!/usr/bin/env bash
# Renders the sample board's bulletin, as callers see it in ANSI with code page 437, to
# docs/sample-bulletin.png for the README. Needs Debian's ansilove (apt-get install
# ansilove). The picture in the repository was made by running this script unchanged.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v ansilove >/dev/null || { echo "render-sample.sh needs ansilove: apt-get install ansilove" >&2; exit 1; }
cmake --preset release >/dev/null
cmake --build build/release --target vantle >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The clock is fixed so that the picture shows the sample board's own evening.
(cd examples/board && SOURCE_DATE_EPOCH=732143107 TZ=UTC NO_COLOR=1 \
    ../../build/release/vantle 1 "$work/VANTLE.ANS" 2>/dev/null)
ansilove -q -c 80 -o docs/sample-bulletin.png "$work/VANTLE.ANS"
echo "wrote docs/sample-bulletin.png"
