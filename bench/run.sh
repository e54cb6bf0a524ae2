#!/usr/bin/env bash
# Times vantle against cat reading the same files, side by side with hyperfine:
#   1. the sample board: vantle writing its page, against the board's three files put
#      one after another into a file in the same output directory, synced and renamed as
#      vantle puts its page in place (bench/synced_cat.cpp);
#   2. a board whose Laston.Dat holds 2,000,000 records (148 MB, made here in a temporary
#      directory): vantle, against cat of that file to /dev/null;
#   3. the sample board's ANSI and plain pages from one run, against the two from a run each.
# Then the ratios, vantle's peak memory on each board (GNU time), and whether each target
# is met: the first two ratios at most 1.3, the pair in at most 0.7 of the two runs' time
# (medians), and the peak under 4096 kB and the same on both boards.
#   bash bench/run.sh [VANTLE]
# times the vantle program named, such as build/package/vantle, or else builds the release
# preset and times that. Ends with 0 when every target is met, 1 when one is not (or a timed
# run failed), and 2 when something it needs is missing.
#
# Needs, on Debian: hyperfine, time (GNU time), python3 and g++; cmake and ninja-build too
# when it builds the release preset. VANTLE_BENCH_RUNS sets how many times the sample board
# is timed (500; the large board a tenth of that), for a quicker and rougher look.
set -euo pipefail
given=${1:+$(realpath "$1")}
cd "$(dirname "$0")/.."
need() { echo "bench/run.sh needs $1: apt-get install $2" >&2; exit 2; }
command -v hyperfine >/dev/null || need hyperfine hyperfine
[ -x /usr/bin/time ] || need "GNU time" time
command -v python3 >/dev/null || need python3 python3
command -v c++ >/dev/null || need "a C++ compiler" g++

if [ -n "$given" ]; then
    [ -x "$given" ] || { echo "bench/run.sh: $given is no program" >&2; exit 2; }
    vantle=$given
else
    command -v cmake >/dev/null || need "cmake to build the release preset" cmake
    command -v ninja >/dev/null || need "ninja to build the release preset" ninja-build
    cmake --preset release >/dev/null
    cmake --build build/release --target vantle >/dev/null
    vantle=$PWD/build/release/vantle
fi
runs=${VANTLE_BENCH_RUNS:-500}
large_runs=$(( runs / 10 > 3 ? runs / 10 : 3 ))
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
hyperfine -N --warmup $(( runs / 25 + 1 )) --runs "$runs" --export-json "$work/small.json" \
    --command-name "vantle, sample board" "$vantle 4 $work/out/VANTLE.ANS" \
    --command-name "cat, sample board, synced" \
    "$work/synced_cat $work/out/cat.out Status.Dat DATA/Laston.Dat DATA/Zlog.Dat"
hyperfine -N --warmup $(( runs / 25 + 1 )) --runs "$runs" --export-json "$work/pair.json" \
    --command-name "vantle, the ANSI and the plain page" \
    "$vantle 1 $work/out/VANTLE.ANS 4 $work/out/VANTLE.ASC" \
    --command-name "vantle, the ANSI page" "$vantle 1 $work/out/VANTLE.ANS" \
    --command-name "vantle, the plain page" "$vantle 4 $work/out/VANTLE.ASC"
cd "$large"
hyperfine -N --warmup $(( large_runs / 10 + 1 )) --runs "$large_runs" --export-json "$work/large.json" \
    --command-name "vantle, 2,000,000 callers" "$vantle 4 $work/out/VANTLE.ANS" \
    --command-name "cat of Laston.Dat" "cat DATA/Laston.Dat"

# The median of 51 runs. A program that loads the shared libc (the package's) peaks
# anywhere from about 2100 to 2600 kB from one run to the next, as its mappings fall; the
# median of 51 still moves by some 100 kB between two such sets, which the tolerance below
# holds with room to spare. A program that read the large board's file would peak 148 MB
# higher.
memory_runs=51
peak() {
    for _ in $(seq "$memory_runs"); do
        (cd "$1" && /usr/bin/time -f %M "$vantle" 4 "$work/out/VANTLE.ANS" 2>&1 >/dev/null | tail -n 1)
    done | sort -n | sed -n "$(( (memory_runs + 1) / 2 ))p"
}
small_kb=$(peak "$sample")
large_kb=$(peak "$large")

python3 - "$work/small.json" "$work/large.json" "$small_kb" "$large_kb" "$(nproc)" "$vantle" \
    "$memory_runs" "$work/pair.json" <<'PY'
import json, sys
def means(path):
    return [r["mean"] for r in json.load(open(path))["results"]]
def medians(path):
    return [r["median"] for r in json.load(open(path))["results"]]
small, large = means(sys.argv[1]), means(sys.argv[2])
small_kb, large_kb, cores, program = int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], sys.argv[6]
memory_runs = sys.argv[7]
pair = medians(sys.argv[8])
tolerance_kb = 160
met = []
def verdict(ok):
    met.append(ok)
    return "met" if ok else "NOT MET"
print()
print(f"{program} on {cores} cores")
r = small[0] / small[1]
print(f"sample board: vantle {small[0]*1e3:.2f} ms, cat {small[1]*1e3:.2f} ms, ratio {r:.2f} (target 1.3: {verdict(r <= 1.3)})")
r = large[0] / large[1]
print(f"large board:  vantle {large[0]*1e3:.2f} ms, cat {large[1]*1e3:.2f} ms, ratio {r:.3f} (target 1.3: {verdict(r <= 1.3)})")
r = pair[0] / (pair[1] + pair[2])
print(f"two pages:    one run {pair[0]*1e3:.2f} ms, two runs {(pair[1] + pair[2])*1e3:.2f} ms "
      f"(medians), ratio {r:.2f} (target 0.7: {verdict(r <= 0.7)})")
same = abs(small_kb - large_kb) <= tolerance_kb
print(f"peak memory:  {small_kb} kB on the sample board, {large_kb} kB on the large one, "
      f"each the median of {memory_runs} runs (target under 4096 kB, and the same within "
      f"{tolerance_kb} kB: {verdict(max(small_kb, large_kb) < 4096 and same)})")
if not all(met):
    print(f"bench/run.sh: {met.count(False)} of {len(met)} targets NOT MET")
    sys.exit(1)
PY
