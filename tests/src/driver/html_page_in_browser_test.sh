#!/usr/bin/env bash
# The HTML report in a real browser: headless Chromium loads the page from
# its file, and the DOM it built holds as many rows as the workbook, every
# sheet, the search shown by the script and filtering the rows. A screenshot
# is taken too. (That every row reads with scripts off, the search hidden, is
# tried on the page's text in html_report_test: the DOM dump of headless
# Chromium needs scripts.)
# html_page_in_browser_test.sh BUILD_DIR SOURCE_DIR
set -u
build_dir=$(cd "$1" && pwd) source_dir=$(cd "$2" && pwd)
browser=$(command -v chromium || command -v chromium-browser) ||
    { echo "Chromium is not installed (Debian's package chromium)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# A profile of its own each time, nothing fetched in the background; the
# sandbox cannot start as root.
run_browser() {
    local profile
    profile=$(mktemp -d "$work/profile.XXXXXX")
    local -a flags=(--headless --disable-gpu --no-first-run --disable-background-networking
        --disable-component-update --disable-sync "--user-data-dir=$profile")
    [[ $(id -u) == 0 ]] && flags+=(--no-sandbox)
    timeout 120 "$browser" "${flags[@]}" "$@" 2>"$work/browser.log"
}

# The rows of a dumped DOM, one a line; hidden ones start with "hidden ".
rows_of() {
    awk 'BEGIN { RS = "</tr>" } /<tr class="row / {
        row = substr($0, index($0, "<tr class=\"row "))
        gsub(/\n/, " ", row)
        print (row ~ /^<tr class="row [a-z-]*" hidden/ ? "hidden " : "shown ") row
    }'
}

"$build_dir/outline-delta" -1 "$source_dir/examples/Bicycles-original.otl" \
    -2 "$source_dir/examples/Bicycles-modified.otl" -o "$work/report.xlsx" \
    --json "$work/rows.jsonl" --html "$work/report.html" || exit 1
page="file://$work/report.html"
workbook_rows=$(wc -l <"$work/rows.jsonl")

dom=$(run_browser --dump-dom "$page") || { cat "$work/browser.log"; exit 1; }
rows=$(rows_of <<<"$dom")
[[ $(grep -c '^shown ' <<<"$rows") == "$workbook_rows" ]] ||
    fail "not the workbook's $workbook_rows rows, all shown"
grep -q '<div id="search" role="search">' <<<"$dom" || fail "the script did not show the search"
while read -r sheet; do
    grep -qF "\">$sheet</h2>" <<<"$dom" || fail "no section of the sheet $sheet"
done < <(grep -o '"sheet":"[^"]*"' "$work/rows.jsonl" | cut -d'"' -f4 | uniq)

# Filtered by the search: the rows that hold the text, letter case ignored.
searched=$(run_browser --dump-dom "$page?search=freight" | rows_of)
shown=$(grep '^shown ' <<<"$searched")
[[ -n $shown ]] || fail "the search shows no row"
grep -qvi freight <<<"$shown" && fail "the search shows a row without the text"
[[ $(grep -c '^hidden ' <<<"$searched") == $((workbook_rows - $(wc -l <<<"$shown"))) ]] ||
    fail "the search hides more than the rows without the text"

run_browser --window-size=1280,1600 --screenshot="$work/page.png" "$page" >/dev/null
[[ $(head -c 8 "$work/page.png" 2>/dev/null | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
    fail "no screenshot"

((failures == 0)) && echo "the page holds the workbook's $workbook_rows rows in the browser"
exit $((failures > 0))
