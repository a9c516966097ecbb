#!/usr/bin/env bash
# Wall time and peak memory of batch runs whose reports spread over many
# sheets or fill a few, to show that the memory of the report follows what it
# holds, however many sheets that is spread over. Each pair comes from
# bench/generate_many_dimensions.py (names sharing their first 31
# characters, every member renamed) and is removed after.
#
#   bench/report_memory.sh [BUILD_DIR] [DIMENSIONSxMEMBERS...]
#
# BUILD_DIR holds outline-delta (default: build beside this folder); the
# default shapes are 20000x1 10000x1 1000x30 10x3000 1x30000 (each sheet below
# the row limit).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
shift || true
shapes=("$@")
[ ${#shapes[@]} -gt 0 ] || shapes=(20000x1 10000x1 1000x30 10x3000 1x30000)
[ -x "$build/outline-delta" ] || { echo "no outline-delta in $build" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package: time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
cd "$work"

printf '%-14s %8s %10s %12s %12s\n' shape rows wall "peak MiB" "report KiB"
for shape in "${shapes[@]}"; do
  dimensions=${shape%x*}
  members=${shape#*x}
  python3 "$here/generate_many_dimensions.py" "$work" "$dimensions" --members "$members"
  status=0
  /usr/bin/time -v "$build/outline-delta" -1 original.otl -2 modified.otl -o report.xlsx \
    2> run.time || status=$?
  if [ "$status" -ne 0 ]; then
    cat run.time >&2
    echo "outline-delta failed with status $status" >&2
    exit 1
  fi
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' run.time)
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' run.time)
  printf '%-14s %8d %10s %12d %12d\n' "$shape" $((2 * dimensions * members)) "$wall" \
    $((rss / 1024)) $(($(stat -c %s report.xlsx) / 1024))
  rm -f original.otl modified.otl report.xlsx
done
