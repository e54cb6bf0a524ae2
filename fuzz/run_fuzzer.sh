#!/usr/bin/env bash
# Runs one fuzz target for a bounded time, starting from its seed corpus, which it leaves
# as it is. A crash, a leak or any sanitizer report fails the run; the input that caused
# it is kept in the findings directory.
set -euo pipefail
target=$1 seeds=$2 seconds=$3 findings=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$findings"
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work" "$seeds"
