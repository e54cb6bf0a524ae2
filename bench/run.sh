#!/usr/bin/env bash
# Times vantle against cat reading the same files, side by side with hyperfine:
#   1. the sample board: vantle writing its page, against the board's three files put
#      one after another into a file in the same output directory, synced and renamed as
#      vantle puts its page in place (bench/synced_cat.cpp);
#   2. a board whose Laston.Dat holds 2,000,000 records (148 MB, made here in a temporary
#      directory): vantle, against cat of that file to /dev/null.
# Then the ratios, the targets, and vantle's peak memory on each board (GNU time).
#   bash bench/run.sh [VANTLE]
# times the vantle program named, such as build/package/vantle, or else the release build.
set -euo pipefail
given=${1:+$(realpath "$1")}
cd "$(dirname "$0")/.."
need() { echo "bench/run.sh needs $1: apt-get install $2" >&2; exit 1; }
command -v hyperfine >/dev/null || need hyperfine hyperfine
[ -x /usr/bin/time ] || need "GNU time" time
command -v python3 >/dev/null || need python3 python3
command -v c++ >/dev/null || need "a C++ compiler" g++

if [ -n "$given" ]; then
    [ -x "$given" ] || { echo "bench/run.sh: $given is no program" >&2; exit 1; }
    vantle=$given
else
    cmake --preset release >/dev/null
    cmake --build build/release --target vantle >/dev/null
    vantle=$PWD/build/release/vantle
fi
sample=$PWD/examples/board
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"
c++ -O2 -o "$work/synced_cat" bench/synced_cat.cpp

# The large board: the sample's files, with its five callers repeated 400,000 times.
large=$work/large
mkdir -p "$large/DATA"
cp "$sample/Status.Dat" "$large/"
cp "$sample/DATA/Zlog.Dat" "$large/DATA/"
for _ in $(seq 1000); do cat "$sample/DATA/Laston.Dat"; done > "$work/block"
for _ in $(seq 400); do cat "$work/block"; done > "$large/DATA/Laston.Dat"
cat "$large/DATA/Laston.Dat" > /dev/null  # in the page cache for both sides

export SOURCE_DATE_EPOCH=732143107 TZ=UTC
cd "$sample"
hyperfine -N --warmup 20 --runs 500 --export-json "$work/small.json" \
    --command-name "vantle, sample board" "$vantle 4 $work/out/VANTLE.ANS" \
    --command-name "cat, sample board, synced" \
    "$work/synced_cat $work/out/cat.out Status.Dat DATA/Laston.Dat DATA/Zlog.Dat"
cd "$large"
hyperfine -N --warmup 5 --runs 50 --export-json "$work/large.json" \
    --command-name "vantle, 2,000,000 callers" "$vantle 4 $work/out/VANTLE.ANS" \
    --command-name "cat of Laston.Dat" "cat DATA/Laston.Dat"

# The median of five runs: one run now and then peaks a page table or two higher.
peak() {
    for _ in 1 2 3 4 5; do
        (cd "$1" && /usr/bin/time -v "$vantle" 4 "$work/out/VANTLE.ANS" 2>&1 >/dev/null |
         sed -n 's/.*Maximum resident set size (kbytes): //p')
    done | sort -n | sed -n 3p
}
small_kb=$(peak "$sample")
large_kb=$(peak "$large")

python3 - "$work/small.json" "$work/large.json" "$small_kb" "$large_kb" "$(nproc)" "$vantle" <<'PY'
import json, sys
def means(path):
    return [r["mean"] for r in json.load(open(path))["results"]]
small, large = means(sys.argv[1]), means(sys.argv[2])
small_kb, large_kb, cores, program = int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], sys.argv[6]
def verdict(ok): return "met" if ok else "NOT MET"
print()
print(f"{program} on {cores} cores")
r = small[0] / small[1]
print(f"sample board: vantle {small[0]*1e3:.2f} ms, cat {small[1]*1e3:.2f} ms, ratio {r:.2f} (target 1.3: {verdict(r <= 1.3)})")
r = large[0] / large[1]
print(f"large board:  vantle {large[0]*1e3:.2f} ms, cat {large[1]*1e3:.2f} ms, ratio {r:.3f} (target 1.3: {verdict(r <= 1.3)})")
same = abs(small_kb - large_kb) <= 64
print(f"peak memory:  {small_kb} kB on the sample board, {large_kb} kB on the large one "
      f"(target under 4096 kB and the same: {verdict(max(small_kb, large_kb) < 4096 and same)})")
PY
