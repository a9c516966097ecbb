#!/usr/bin/env bash
# Remakes the screenshots of the interactive mode, and shows on the way that a
# run started without arguments can be driven from the keyboard alone.
#
#   docs/screenshots/make.sh [BUILD_DIR [OUTPUT_DIR]]
#
# Starts a display of its own (Xvfb) with openbox as its window manager,
# runs BUILD_DIR/outline-delta (default build/) without arguments on a copy
# of the example catalog, in which the user demo must change the password at
# the next login, and plays the user with xdotool: accelerators, Tab, the
# arrow keys, Enter, Esc and typed text. It first chooses a file that is
# no outline as the modified outline beside Basic.otl, an outline file, as
# the original, is told that it cannot be opened and comes back to Compare
# Outlines; then it chooses Sample.Revised on server demo as the modified
# outline, cancels the Save As dialog that comes with the report, saves it
# from the report window's menu (Ctrl+Shift+S) and closes that window with
# Ctrl+W. A second run compares a generated pair of large outlines and is
# cancelled from its progress window. Each window is captured with its frame
# as it comes up, into OUTPUT_DIR (default: this folder). Needs Xvfb,
# openbox, xdotool, ImageMagick (import, convert), python3 and the DejaVu
# fonts.
# Fails, naming the step, when a window does not come up, the program does
# not end with status 0, or the report is not saved.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
output=$(mkdir -p "${2:-$here}" && cd "${2:-$here}" && pwd)
for tool in Xvfb openbox xdotool import convert python3; do
  command -v "$tool" >/dev/null || { echo "make.sh: $tool is needed" >&2; exit 1; }
done

# The user, the display and the program's start.
# shellcheck source=../../tests/support/x_desktop.sh
source "$top/tests/support/x_desktop.sh"
# A file of the user's that is no outline.
printf 'not an outline\n' >"$home/outlines/Notes.otl"

# Waits for the program's end; fails unless its status is 0.
program_ended() {
  local status=0
  wait "$program_pid" || status=$?
  program_pid=
  if [[ $status -ne 0 ]]; then
    echo "make.sh: outline-delta ended with status $status" >&2
    cat "$work/program.err" >&2
    exit 1
  fi
}
start_program

# The window of that caption once it is shown, focused for the keys.
window() {
  local id
  if ! id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) ||
    [[ -z $id ]]; then
    echo "make.sh: the window \"$1\" did not come up" >&2
    import -window root "$output/screen-at-failure.png" 2>/dev/null || true
    cat "$work/program.err" >&2
    exit 1
  fi
  xdotool windowfocus --sync "$id"
  sleep 0.4
  echo "$id"
}
# The window with the frame that the window manager draws around it.
# With a geometry, only that part of it.
shot() {
  sleep 0.3
  import -frame -window "$1" "$work/shot.png"
  if [[ -n ${3:-} ]]; then
    convert "$work/shot.png" -crop "$3" +repage "$output/$2.png"
  else
    cp "$work/shot.png" "$output/$2.png"
  fi
}
# OK of Compare Outlines: once both sides are chosen it has the focus, also
# when the dialog comes back after a failure.
press_ok() {
  window "Compare Outlines" >/dev/null
  keys Return
}
# An outline file of a dialog that shows "Client": its path typed into the
# box that Alt+S reaches on its second press (the server list has the first).
choose_file() {
  keys alt+s alt+s ctrl+a
  type_text "$1"
}

window "Compare Outlines" >/dev/null
keys alt+o
dialog=$(window "Select Original Database/Outline")
choose_file "outlines/Basic.otl"
shot "$dialog" select-database-client
keys Return

# The modified, at first, a file that is no outline: the run says so once OK
# is pressed, then Compare Outlines comes back with both choices kept.
window "Compare Outlines" >/dev/null
keys alt+m
window "Select Modified Database/Outline" >/dev/null
choose_file "outlines/Notes.otl"
keys Return
window "Compare Outlines" >/dev/null
press_ok
window "Outline Delta" >/dev/null
keys Return
compare=$(window "Compare Outlines")
shot "$compare" failure-return
keys alt+m

# The modified: server demo, whose choice asks for the login.
window "Select Modified Database/Outline" >/dev/null
keys alt+s Down

login=$(window "OLAP User Login")
type_text "demo-password"
shot "$login" login
keys Return

# The password has expired: a new one, twice.
password=$(window "Login/Change Password")
type_text "demo-password-2"
keys Tab
type_text "demo-password-2"
shot "$password" password-change
keys Return

dialog=$(window "Select Modified Database/Outline")
keys alt+a Down Down alt+d Down Down
shot "$dialog" select-database-server
keys Return

compare=$(window "Compare Outlines")
shot "$compare" compare-outlines
press_ok

# The report is shown with the Save As dialog, which proposes
# demo:Sample.Revised_changes.xlsx in the client's folder. Esc leaves the
# report open, unsaved; the menu's Save As (Ctrl+Shift+S) brings the dialog
# back, and Enter saves under the proposed name.
window "Save As" >/dev/null
keys Escape
report=$(window "Outline Comparison of demo:Sample.Revised to outlines/Basic.otl")
# The window manager opens it maximised; the picture keeps its top.
shot "$report" report-window 1280x330+0+0
keys ctrl+shift+s
window "Save As" >/dev/null
keys Return
window "Outline Comparison of demo:Sample.Revised to outlines/Basic.otl" >/dev/null
keys ctrl+w
program_ended
saved="$work/olap/Client/demo:Sample.Revised_changes.xlsx"
[[ -s $saved ]] || { echo "make.sh: the report was not saved as $saved" >&2; exit 1; }

# A pair large enough that its comparison is seen under way; its progress
# window, shot as the members are compared, is closed, which cancels the run.
python3 "$top/bench/generate_outline_pair.py" "$work/pair" --members 1000000 >/dev/null
start_program
window "Compare Outlines" >/dev/null
keys alt+o
window "Select Original Database/Outline" >/dev/null
choose_file "$work/pair/original.otl"
keys Return
window "Compare Outlines" >/dev/null
keys alt+m
window "Select Modified Database/Outline" >/dev/null
choose_file "$work/pair/modified.otl"
keys Return
window "Compare Outlines" >/dev/null
press_ok
progress=
deadline=$((SECONDS + 60))
while [[ -z $progress && $SECONDS -lt $deadline ]]; do
  progress=$(xdotool search --onlyvisible --name "^(Opening|Compared) " 2>/dev/null | head -n 1) ||
    true
done
[[ -n $progress ]] || { echo "make.sh: the progress window did not come up" >&2; exit 1; }
import -frame -window "$progress" "$output/progress-window.png"
# Closed as a user closes it, by the window manager (Alt+F4).
xdotool windowfocus "$progress" 2>/dev/null || true
xdotool key alt+F4
# On a loaded machine the comparison may end before it is closed: then the
# Save As dialog comes up instead, and the run is ended from outside.
for _ in $(seq 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  if xdotool search --onlyvisible --name "^Save As$" >/dev/null 2>&1; then
    echo "make.sh: the comparison ended before it was closed; Cancel was not tried" >&2
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
    break
  fi
  sleep 0.1
done
[[ -n $program_pid ]] && program_ended
rm -rf "$work/pair"
[[ -z $(find "$work/olap/Client" -name 'modified.otl_changes*') ]] ||
  { echo "make.sh: the cancelled run saved a report" >&2; exit 1; }
echo "make.sh: the report was saved; screenshots in $output"
