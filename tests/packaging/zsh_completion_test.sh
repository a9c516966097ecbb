#!/usr/bin/env bash
# The zsh completion of every program where zsh finds it by itself: the
# package unpacked as dpkg -i would put it, and `cmake --install` into
# /usr/local, each looked up through zsh's own default fpath (each of its
# folders taken from the unpacked tree where that tree has it). Each line of
# completion_cases.txt is typed into an interactive zsh on a pseudo-terminal,
# followed by a tab, and the candidates that the completion functions add are
# collected. Skipped (77) where zsh or dpkg-deb is not installed.
# zsh_completion_test.sh BUILD_DIR SOURCE_DIR
set -u
build_dir=$1
source_dir=$(cd "$2" && pwd) || exit 1
cases_file=$source_dir/tests/packaging/completion_cases.txt
[[ -r $cases_file ]] || { echo "cannot read $cases_file"; exit 1; }
command -v zsh >/dev/null && command -v dpkg-deb >/dev/null || exit 77
work=$(mktemp -d) || exit 1
fixture=$work/fixture
trap 'rm -rf "$work"' EXIT
mkdir "$fixture" || exit 1

# As the distribution's zsh has it, its start-up files included.
default_fpath=$(zsh -c 'print -rl -- $fpath') || exit 1

# The default fpath, each folder replaced by its copy below ROOT where ROOT
# has one, joined by colons.
fpath_below() {
    local root=$1 folder joined=
    while IFS= read -r folder; do
        [[ -d $root$folder ]] && folder=$root$folder
        joined+=${joined:+:}$folder
    done <<<"$default_fpath"
    echo "$joined"
}

package_root=$work/package
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/cpack" >/dev/null || exit 1
dpkg-deb -x "$(ls "$work"/cpack/outline-delta_*.deb)" "$package_root" || exit 1
local_root=$work/local
DESTDIR=$local_root cmake --install "$build_dir" --prefix /usr/local >/dev/null || exit 1

source "$source_dir/tests/packaging/completion_fixture.sh"
sorted() { tr ' ' '\n' | sed '/^$/d' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'; }
cases=$(grep -v -e '^#' -e '^$' "$cases_file")
failures=0
for layout in package local; do
    root_variable=${layout}_root
    mapfile -t results < <(cut -f1 <<<"$cases" |
        timeout 120 zsh -f "$source_dir/tests/packaging/zsh_complete.zsh" \
            "$(fpath_below "${!root_variable}")")
    index=0
    while IFS=$'\t' read -r line expected; do
        got=$(sorted <<<"${results[$index]-}")
        if [[ $got != "$(sorted <<<"$expected")" ]]; then
            echo "$layout: \"$line\": expected [$expected], got [$got]"
            failures=$((failures + 1))
        fi
        index=$((index + 1))
    done <<<"$cases"
done
exit $((failures > 0))
