#!/usr/bin/env bash
# A batch run on a pair of outlines of 1,000,000 members each, beside diff of
# the same two files: the wall time and peak memory of each, with the sizes of
# the files. The pair is generated into a temporary folder and removed after.
#
#   bench/run_million.sh [BUILD_DIR] [MEMBERS]
#
# BUILD_DIR holds outline-delta (default: build beside this folder); MEMBERS
# is the size of each outline (default 1000000). When BUILD_DIR also holds
# bench/engine_walk_bench, the comparison passes alone are timed as well.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
members=${2:-1000000}
[ -x "$build/outline-delta" ] || { echo "no outline-delta in $build" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package: time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/generate_outline_pair.py" "$work" --members "$members"
# The run keeps its settings and its private folder inside the work folder.
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
cd "$work"

measure() {  # measure NAME TIME_FILE: wall time and peak memory from /usr/bin/time -v
  local wall rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$2")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$2")
  printf '%-14s wall %8s   peak memory %6d MiB\n' "$1" "$wall" $((rss / 1024))
}

status=0
/usr/bin/time -v "$build/outline-delta" -1 original.otl -2 modified.otl -o report.xlsx \
  2> outline-delta.time || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
  cat outline-delta.time >&2
  echo "outline-delta failed with status $status" >&2
  exit 1
fi
# diff exits with 1 when the files differ.
/usr/bin/time -v diff original.otl modified.otl > diff.out 2> diff.time || [ $? -eq 1 ]

original_size=$(stat -c %s original.otl)
modified_size=$(stat -c %s modified.otl)
printf 'original.otl   %6d MiB\nmodified.otl   %6d MiB\n' \
  $((original_size / 1048576)) $((modified_size / 1048576))
measure "outline-delta" outline-delta.time
measure "diff" diff.time
echo "outline-delta exit status $status, report $(stat -c %s report.xlsx) bytes;" \
  "diff found $(grep -c '^[0-9]' diff.out) differing hunks"

if [ -x "$build/bench/engine_walk_bench" ]; then
  OUTLINE_DELTA_BENCH_PAIR="$work" "$build/bench/engine_walk_bench" --benchmark_min_time=0.1 \
    2>/dev/null | grep BM_
fi
