#!/usr/bin/env bash
# The benchmark fails a program that falls short of its targets: vantle behind a wrapper
# that sleeps first, ten times as slow as the floor, must end the benchmark with 1 and the
# sample board's time NOT MET.
#   slow_program_test.sh VANTLE
set -euo pipefail
vantle=$(realpath "$1")
fail() { echo "bench test: $*" >&2; exit 1; }
for tool in hyperfine /usr/bin/time python3 c++; do
    command -v "$tool" >/dev/null || { echo "bench test: skipped, $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#!/bin/sh\nsleep 0.02\nexec "%s" "$@"\n' "$vantle" > "$work/slow-vantle"
chmod +x "$work/slow-vantle"

status=0
VANTLE_BENCH_RUNS=10 bash "$(dirname "$0")/../../bench/run.sh" "$work/slow-vantle" > "$work/out" 2>&1 ||
    status=$?
[ "$status" = 1 ] || fail "bench/run.sh ended with $status on a slow program, not 1:
$(cat "$work/out")"
grep -q '^sample board: .*(target 1.3: NOT MET)$' "$work/out" ||
    fail "the sample board's time is not NOT MET:
$(tail -n 5 "$work/out")"
grep -q '^bench/run.sh: [1-9] of 4 targets NOT MET$' "$work/out" ||
    fail "no line counting the targets NOT MET:
$(tail -n 5 "$work/out")"
echo "bench test: a program slower than its targets fails the benchmark"
