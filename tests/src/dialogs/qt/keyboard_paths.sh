#!/usr/bin/env bash
# The dialogs' keyboard paths under a window manager (openbox on Xvfb), as a
# user plays them with the keys alone:
#   - a login cancelled, then the same server chosen again: the login asks
#     again;
#   - a new password mistyped in Confirm: the message, Retry, the login, and
#     the password dialog again with the focus in its first field, so that
#     "new, Tab, new" is taken;
#   - once both sides are chosen, Enter compares; the report is saved under
#     the name proposed.
#
#   keyboard_paths.sh BUILD_DIR
#
# Fails, naming the step, when a window does not come up or is not made the
# active one, or the program does not end with status 0.
set -euo pipefail

top=$(cd "$(dirname "$0")/../../../.." && pwd)
build=$(cd "$1" && pwd)
program=$build/outline-delta
catalog_tool=$build/outline-delta-catalog

work=$(mktemp -d)
display_pid=
manager_pid=
program_pid=
finish() {
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null || true
  [[ -n $manager_pid ]] && kill "$manager_pid" 2>/dev/null || true
  [[ -n $display_pid ]] && kill "$display_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

home=$work/home
mkdir -p "$home/.config/olap" "$home/outlines" "$work/olap/Client"
cp -r "$top/examples/catalog" "$work/catalog"
cp "$top/examples/catalog/Sample/Basic/Basic.otl" "$home/outlines/Basic.otl"
printf '[Servers]\ndemo = %s\n[Login]\nServer = demo\nUser = demo\nServer1 = demo\n' \
  "$work/catalog" >"$home/.config/olap/client.ini"
"$catalog_tool" must-change "$work/catalog" demo expired

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
display_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
HOME=$work openbox >"$work/openbox.log" 2>&1 &
manager_pid=$!
# The window manager is there once it names its own window on the root.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

# The user's environment and nothing else, but for a sanitizer build's
# settings.
sanitizer_settings=()
for setting in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [[ -n ${!setting:-} ]] && sanitizer_settings+=("$setting=${!setting}")
done
(cd "$home" && exec env -i PATH="$PATH" HOME="$home" DISPLAY="$DISPLAY" OLAPPATH="$work/olap" \
  XDG_RUNTIME_DIR="$work" LANG=C.UTF-8 "${sanitizer_settings[@]}" "$program" \
  >"$work/program.out" 2>"$work/program.err") &
program_pid=$!

fail() {
  echo "keyboard_paths.sh: $1" >&2
  cat "$work/program.err" >&2
  exit 1
}

# The window of that caption once it is shown and the window manager has
# made it the active one.
window() {
  local id
  if ! id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) ||
    [[ -z $id ]]; then
    fail "the window \"$1\" did not come up"
  fi
  for _ in $(seq 100); do
    [[ $(xdotool getactivewindow 2>/dev/null) == "$id" ]] && { sleep 0.3; return; }
    sleep 0.1
  done
  fail "the window \"$1\" was not made the active one"
}
keys() { xdotool key --delay 80 "$@"; sleep 0.3; }
type_text() { xdotool type --delay 20 "$1"; sleep 0.2; }

window "Compare Outlines"
keys alt+o
window "Select Original Database/Outline"
keys alt+s alt+s
type_text "outlines/Basic.otl"
keys Return

window "Compare Outlines"
keys alt+m
window "Select Modified Database/Outline"
keys alt+s Down
window "OLAP User Login"
keys Escape
# The same server again, from the list's pop-up.
window "Select Modified Database/Outline"
keys alt+s alt+Down Return
window "OLAP User Login"
type_text "demo-password"
keys Return

window "Login/Change Password"
type_text "new-password"
keys Tab
type_text "new-passwort"
keys Return
# The mismatch, with Retry the default.
window "Outline Delta"
keys Return
window "OLAP User Login"
type_text "demo-password"
keys Return
window "Login/Change Password"
type_text "new-password"
keys Tab
type_text "new-password"
keys Return

window "Select Modified Database/Outline"
keys alt+a Down Down alt+d Down Down Return

window "Compare Outlines"
keys Return
window "Save As"
keys Return
window "Outline Comparison of demo:Sample.Revised to outlines/Basic.otl"
keys ctrl+w

status=0
wait "$program_pid" || status=$?
program_pid=
[[ $status -eq 0 ]] || fail "outline-delta ended with status $status"
echo "keyboard_paths.sh: every path taken"
