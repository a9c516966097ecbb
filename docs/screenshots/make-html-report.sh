#!/usr/bin/env bash
# Remakes html-report.png, the HTML report of the example outlines as
# headless Chromium shows it, the search box filled with "freight".
#
#   docs/screenshots/make-html-report.sh [BUILD_DIR [OUTPUT_DIR]]
#
# Needs Chromium (Debian's package chromium) and the DejaVu fonts.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
output=$(mkdir -p "${2:-$here}" && cd "${2:-$here}" && pwd)
browser=$(command -v chromium || command -v chromium-browser) ||
  { echo "make-html-report.sh: Chromium is needed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# From the top of the tree, so that the page names the outlines as the
# README does.
(cd "$top" && HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache \
  "$build/outline-delta" -1 examples/Bicycles-original.otl -2 examples/Bicycles-modified.otl \
  --html "$work/report.html")
flags=(--headless --disable-gpu --no-first-run --disable-background-networking
  --disable-component-update --disable-sync "--user-data-dir=$work/profile"
  --hide-scrollbars --window-size=1100,1300)
# The sandbox cannot start as root.
[[ $(id -u) == 0 ]] && flags+=(--no-sandbox)
"$browser" "${flags[@]}" --screenshot="$output/html-report.png" \
  "file://$work/report.html?search=freight" 2>/dev/null
echo "made $output/html-report.png"
