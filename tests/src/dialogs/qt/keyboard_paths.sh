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
# The user, the display and the program's start.
# shellcheck source=../../../support/x_desktop.sh
source "$top/tests/support/x_desktop.sh"
start_program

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
