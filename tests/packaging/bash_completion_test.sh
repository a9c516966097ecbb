#!/usr/bin/env bash
# The bash completion of every program, driven as bash drives it: COMP_WORDS
# and COMP_CWORD set, the completion function called, COMPREPLY read.
# bash_completion_test.sh SOURCE_DIR
set -u
source_dir=$(cd "$1" && pwd) || exit 1
cases_file=$source_dir/tests/packaging/completion_cases.txt
[[ -r $cases_file ]] || { echo "cannot read $cases_file"; exit 1; }
fixture=$(mktemp -d) || exit 1
trap 'rm -rf "$fixture"' EXIT
source "$source_dir/tests/packaging/completion_fixture.sh"
for program in outline-delta outline-delta-catalog outline-delta-server; do
    source "$source_dir/packaging/bash-completion/$program" || exit 1
done

# The function that `complete` registered for a command.
completion_function() {
    complete -p "$1" | sed -n 's/.*-F \([^ ]*\) .*/\1/p'
}

sorted() { tr ' ' '\n' | sed '/^$/d' | LC_ALL=C sort; }

failures=0
while IFS=$'\t' read -r line expected; do
    [[ -z $line || $line == \#* ]] && continue
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$(completion_function "${COMP_WORDS[0]}")"
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort)
    if [[ $got != "$(sorted <<<"$expected")" ]]; then
        echo "\"$line\": expected [$expected], got [$(tr '\n' ' ' <<<"$got")]"
        failures=$((failures + 1))
    fi
done <"$cases_file"
exit $((failures > 0))
