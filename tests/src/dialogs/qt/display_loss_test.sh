#!/usr/bin/env bash
# The display goes away while two large outlines are compared: the program
# must end by itself with status 1 (not by a signal), after the comparison's
# threads, and leave nothing half-written in the user's folders.
#
#   display_loss_test.sh BUILD_DIR SOURCE_DIR [RUNS]
#
# Each run starts an Xvfb of its own, chooses two generated outline files
# from the keyboard, presses OK and stops the display once the progress
# window shows the members being compared, a little later in each run (the
# comparison takes about a second). Every wait is bounded.
set -euo pipefail

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
runs=${3:-5}
program=$build/outline-delta

for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "display_loss_test: $tool is needed" >&2; exit 77; }
done

work=$(mktemp -d)
display_pid=
program_pid=
finish() {
  [[ -n $program_pid ]] && kill -KILL "$program_pid" 2>/dev/null || true
  [[ -n $display_pid ]] && kill -KILL "$display_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

python3 "$source/bench/generate_outline_pair.py" "$work/pair" --members 1000000 >/dev/null

home=$work/home
mkdir -p "$home/.config/olap" "$work/olap/Client"
printf '[Login]\nUser = demo\n' >"$home/.config/olap/client.ini"

fail() {
  echo "display_loss_test: run $run: $1" >&2
  if [[ -n $display_pid ]]; then
    echo "windows on screen:" >&2
    xdotool search --onlyvisible --name . getwindowname %@ >&2 2>/dev/null || true
  fi
  [[ -f $work/program.err ]] && cat "$work/program.err" >&2
  exit 1
}

window() {
  local id
  if ! id=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1) ||
    [[ -z $id ]]; then
    fail "the window \"$1\" did not come up"
  fi
  xdotool windowfocus --sync "$id"
  sleep 0.3
  echo "$id"
}
keys() { xdotool key --delay 60 "$@"; sleep 0.2; }
type_text() { xdotool type --delay 10 "$1"; sleep 0.2; }

for run in $(seq "$runs"); do
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  display_pid=$!
  for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
  [[ -s $work/display ]] || fail "Xvfb did not start"
  export DISPLAY=:$(cat "$work/display")

  (cd "$home" && exec env -i PATH="$PATH" HOME="$home" DISPLAY="$DISPLAY" OLAPPATH="$work/olap" \
    XDG_RUNTIME_DIR="$work" LANG=C.UTF-8 "$program" >"$work/program.out" 2>"$work/program.err") &
  program_pid=$!

  window "^Compare Outlines$" >/dev/null
  keys alt+o
  window "^Select Original Database/Outline$" >/dev/null
  keys alt+s alt+s
  type_text "$work/pair/original.otl"
  keys Return
  window "^Compare Outlines$" >/dev/null
  keys alt+m
  window "^Select Modified Database/Outline$" >/dev/null
  keys alt+s alt+s
  type_text "$work/pair/modified.otl"
  keys Return
  window "^Compare Outlines$" >/dev/null
  # Both sides chosen, OK has the focus.
  keys Return

  # The progress window's title names what is under way; the display goes
  # once the members are being compared, a little later in each run.
  # Bounded in time, not in tries: a sanitizer build opens the outlines
  # several times slower.
  seen=
  deadline=$((SECONDS + 60))
  while [[ $SECONDS -lt $deadline ]]; do
    if xdotool search --onlyvisible --name "^Compared " >/dev/null 2>&1; then
      seen=yes
      break
    fi
  done
  [[ -n $seen ]] || fail "the comparison's progress never showed"
  sleep "$(awk -v run="$run" 'BEGIN { print 0.05 * (run - 1) }')"
  kill -KILL "$display_pid"
  wait "$display_pid" 2>/dev/null || true
  display_pid=

  status=0
  for _ in $(seq 300); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2>/dev/null && fail "the program did not end within 30 s"
  wait "$program_pid" || status=$?
  program_pid=
  [[ $status -eq 1 ]] || fail "the program ended with status $status, not 1"
  leftovers=$(find "$work/olap" "$home" -type f ! -path "$home/.config/*" | head -n 5)
  [[ -z $leftovers ]] || fail "files were left: $leftovers"
done
echo "display_loss_test: $runs runs ended with status 1"
