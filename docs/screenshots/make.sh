#!/usr/bin/env bash
# Remakes the screenshots of the interactive mode, and shows on the way that a
# run started without arguments can be driven from the keyboard alone.
#
#   docs/screenshots/make.sh [BUILD_DIR [OUTPUT_DIR]]
#
# Starts a display of its own (Xvfb), runs BUILD_DIR/outline-delta (default
# build/) without arguments on a copy of the example catalog, in which the
# user demo must change the password at the next login, and plays the user
# with xdotool: accelerators, Tab, the arrow keys, Enter, Esc and typed text
# only. It compares Basic.otl, an outline file, with Sample.Revised on server
# demo, cancels the Save As dialog that comes with the report, saves it from
# the report window's menu (Ctrl+Shift+S) and closes that window with Ctrl+W.
# Each window is captured as it comes up, into OUTPUT_DIR (default: this
# folder). Needs Xvfb, xdotool and ImageMagick (import, convert), and the
# DejaVu fonts.
# Fails, naming the step, when a window does not come up, the program does
# not end with status 0, or the report is not saved.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
output=$(mkdir -p "${2:-$here}" && cd "${2:-$here}" && pwd)
program=$build/outline-delta
catalog_tool=$build/outline-delta-catalog

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "make.sh: $tool is needed" >&2; exit 1; }
done

work=$(mktemp -d)
display_pid=
program_pid=
finish() {
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null || true
  [[ -n $display_pid ]] && kill "$display_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

# The user: a home with the client settings, the client's folder ($OLAPPATH)
# and an outline file of their own.
home=$work/home
mkdir -p "$home/.config/olap" "$home/outlines" "$work/olap/Client"
cp -r "$top/examples/catalog" "$work/catalog"
cp "$top/examples/catalog/Sample/Basic/Basic.otl" "$home/outlines/Basic.otl"
printf '[Servers]\ndemo = %s\n[Login]\nServer = demo\nUser = demo\nServer1 = demo\n' \
  "$work/catalog" >"$home/.config/olap/client.ini"
"$catalog_tool" must-change "$work/catalog" demo expired

# A display of its own, 1280x800; Xvfb names the number it took.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
display_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")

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

# The window of that caption once it is shown, focused for the keys, as a
# window manager would focus a window that comes up; Xvfb has none.
window() {
  local id
  if ! id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) ||
    [[ -z $id ]]; then
    echo "make.sh: the window \"$1\" did not come up" >&2
    cat "$work/program.err" >&2
    exit 1
  fi
  xdotool windowfocus --sync "$id"
  sleep 0.4
  echo "$id"
}
keys() { xdotool key --delay 80 "$@"; sleep 0.3; }
type_text() { xdotool type --delay 20 "$1"; sleep 0.2; }
# The window as the display holds it, under a plain title bar with its
# caption, which Xvfb, without a window manager, does not draw.
shot() {
  import -window "$1" "$work/$2.png"
  convert "$work/$2.png" -bordercolor '#9a9a9a' -border 1 -gravity north -background '#d6d6d6' \
    -splice 0x26 -font DejaVu-Sans -pointsize 12 -fill '#202020' \
    -annotate +0+6 "$(xdotool getwindowname "$1")" -bordercolor '#9a9a9a' -border 1 \
    "$output/$2.png"
}

window "Compare Outlines" >/dev/null
keys alt+o

# The original: an outline file, its path typed into the box that Alt+S
# reaches on its second press (the server list has the first).
dialog=$(window "Select Original Database/Outline")
keys alt+s alt+s
type_text "outlines/Basic.otl"
shot "$dialog" select-database-client
keys Return

window "Compare Outlines" >/dev/null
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
# Both sides chosen, OK has the focus: Enter compares.
keys Return

# The report is shown with the Save As dialog, which proposes
# demo:Sample.Revised_changes.xlsx in the client's folder. Esc leaves the
# report open, unsaved; the menu's Save As (Ctrl+Shift+S) brings the dialog
# back, and Enter saves under the proposed name.
window "Save As" >/dev/null
keys Escape
report=$(window "Outline Comparison of demo:Sample.Revised to outlines/Basic.otl")
# Smaller than it opens, for the picture only.
xdotool windowsize "$report" 760 340
sleep 0.4
shot "$report" report-window
keys ctrl+shift+s
window "Save As" >/dev/null
keys Return
window "Outline Comparison of demo:Sample.Revised to outlines/Basic.otl" >/dev/null
keys ctrl+w

status=0
wait "$program_pid" || status=$?
program_pid=
if [[ $status -ne 0 ]]; then
  echo "make.sh: outline-delta ended with status $status" >&2
  cat "$work/program.err" >&2
  exit 1
fi
saved="$work/olap/Client/demo:Sample.Revised_changes.xlsx"
[[ -s $saved ]] || { echo "make.sh: the report was not saved as $saved" >&2; exit 1; }
echo "make.sh: the report was saved; screenshots in $output"
