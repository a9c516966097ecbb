#!/usr/bin/env bash
# Every option that a program's --help lists, and every command of the
# catalog tool, is in its manual page and in both of its completions.
# options_documented_test.sh BUILD_DIR SOURCE_DIR
set -u
build_dir=$1 source_dir=$2

# The options of outline-delta --help: the headings of its option list
# ("  -q, --quiet", "  --json FILE"), which end before column 17.
options_of_outline_delta() {
    "$build_dir/outline-delta" --help | grep '^  -' | cut -c1-16 |
        grep -oE -- '--?[[:alnum:]][[:alnum:]-]*'
}

# The commands and options of the forms that outline-delta-catalog --help
# lists ("  outline-delta-catalog init [--group GROUP] DIR").
options_of_catalog_tool() {
    "$build_dir/outline-delta-catalog" --help | sed -n 's/^  outline-delta-catalog //p' |
        grep -oE -- '(^[a-z][a-z-]*|--[a-z][a-z-]*)'
}

# The options of outline-delta-server --help: those of its usage lines.
options_of_server() {
    "$build_dir/outline-delta-server" --help | sed -n 's/^  outline-delta-server //p' |
        grep -oE -- '--[a-z][a-z-]*'
}

# The page's text as written: roff's escaped dashes and font changes undone.
page_text() {
    sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$source_dir/docs/man/$1.1"
}

failures=0
check() {
    local program=$1 option
    local -a places=("manual page" "bash completion" "zsh completion")
    local -a texts=("$(page_text "$program")"
        "$(cat "$source_dir/packaging/bash-completion/$program")"
        "$(cat "$source_dir/packaging/zsh/_$program")")
    local count=0
    while read -r option; do
        count=$((count + 1))
        for i in 0 1 2; do
            if ! grep -qwF -- "$option" <<<"${texts[$i]}"; then
                echo "$program: $option is not in the ${places[$i]}"
                failures=$((failures + 1))
            fi
        done
    done
    # A help that lists nothing would pass everything.
    ((count >= $2)) || { echo "$program: only $count options read from --help"; failures=$((failures + 1)); }
}
check outline-delta 13 < <(options_of_outline_delta)
check outline-delta-catalog 14 < <(options_of_catalog_tool)
check outline-delta-server 3 < <(options_of_server)
exit $((failures > 0))
