#!/usr/bin/env bash
# The zsh completion of every program, driven through an interactive zsh on a
# pseudo-terminal: each line of completion_cases.txt is typed, followed by a
# tab, and the candidates that the completion functions add are collected.
# Skipped (77) where zsh is not installed. zsh_completion_test.sh SOURCE_DIR
set -u
source_dir=$(cd "$1" && pwd) || exit 1
cases_file=$source_dir/tests/packaging/completion_cases.txt
[[ -r $cases_file ]] || { echo "cannot read $cases_file"; exit 1; }
command -v zsh >/dev/null || exit 77
fixture=$(mktemp -d) || exit 1
trap 'rm -rf "$fixture"' EXIT
source "$source_dir/tests/packaging/completion_fixture.sh"

sorted() { tr ' ' '\n' | sed '/^$/d' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'; }

cases=$(grep -v -e '^#' -e '^$' "$cases_file")
mapfile -t results < <(cut -f1 <<<"$cases" |
    timeout 120 zsh -f "$source_dir/tests/packaging/zsh_complete.zsh" "$source_dir/packaging/zsh")
failures=0
index=0
while IFS=$'\t' read -r line expected; do
    got=$(sorted <<<"${results[$index]-}")
    if [[ $got != "$(sorted <<<"$expected")" ]]; then
        echo "\"$line\": expected [$expected], got [$got]"
        failures=$((failures + 1))
    fi
    index=$((index + 1))
done <<<"$cases"
exit $((failures > 0))
