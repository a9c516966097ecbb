# Sourced by the scripts that play a user of the interactive mode on an X
# display of their own (docs/screenshots/make.sh, the keyboard path tests):
# a work folder removed at exit with every process started here, the user's
# home and settings, the display with openbox, and the program started in
# the user's environment alone. Before sourcing, set `build` (the build
# folder) and `top` (the repository). Every wait is bounded.

program=$build/outline-delta
catalog_tool=$build/outline-delta-catalog

work=$(mktemp -d)
display_pid=
manager_pid=
program_pid=
x_desktop_finish() {
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null || true
  [[ -n $manager_pid ]] && kill "$manager_pid" 2>/dev/null || true
  [[ -n $display_pid ]] && kill "$display_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap x_desktop_finish EXIT

# The user: a home with the client settings, the client's folder ($OLAPPATH)
# and an outline file of their own, outlines/Basic.otl; server demo is a copy
# of the example catalog, whose user demo must change the password at the
# next login.
home=$work/home
mkdir -p "$home/.config/olap" "$home/outlines" "$work/olap/Client"
cp -r "$top/examples/catalog" "$work/catalog"
cp "$top/examples/catalog/Sample/Basic/Basic.otl" "$home/outlines/Basic.otl"
printf '[Servers]\ndemo = %s\n[Login]\nServer = demo\nUser = demo\nServer1 = demo\n' \
  "$work/catalog" >"$home/.config/olap/client.ini"
"$catalog_tool" must-change "$work/catalog" demo expired

# A display of its own, 1280x800 (Xvfb names the number it took), with
# openbox, which is there once it names its own window on the root.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
display_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
HOME=$work openbox --sm-disable >"$work/openbox.log" 2>&1 &
manager_pid=$!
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
start_program() {
  (cd "$home" && exec env -i PATH="$PATH" HOME="$home" DISPLAY="$DISPLAY" OLAPPATH="$work/olap" \
    XDG_RUNTIME_DIR="$work" LANG=C.UTF-8 "${sanitizer_settings[@]}" "$program" \
    >"$work/program.out" 2>"$work/program.err") &
  program_pid=$!
}

keys() { xdotool key --delay 80 "$@"; sleep 0.3; }
type_text() { xdotool type --delay 20 "$1"; sleep 0.2; }
