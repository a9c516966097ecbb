#!/usr/bin/env bash
# outline-delta as git's external diff driver, with the distribution's git in
# a repository of its own: git diff, git log -p and git show list the changed
# members; an added, a deleted and a renamed outline; an outline that does not
# read is one line of the diff, and git goes on to the next file.
# git_diff_test.sh BUILD_DIR SOURCE_DIR
set -u
build_dir=$(cd "$1" && pwd) source_dir=$(cd "$2" && pwd)
command -v git >/dev/null || { echo "git is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Nothing of the machine's or the user's git settings, nor of the OLAP
# client settings, takes part.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache GIT_CONFIG_NOSYSTEM=1
unset GIT_PAGER_IN_USE NO_COLOR
program=$build_dir/outline-delta
original=$source_dir/examples/Bicycles-original.otl
modified=$source_dir/examples/Bicycles-modified.otl

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
# expect_in NAME TEXT LINE: TEXT holds LINE as a whole line.
expect_in() { grep -qxF -- "$3" <<<"$2" || fail "$1: no line \"$3\" in:"$'\n'"$2"; }
expect_not_in() { ! grep -qF -- "$3" <<<"$2" || fail "$1: \"$3\" in:"$'\n'"$2"; }

cd "$work" && mkdir repo && cd repo || exit 1
git init -q && git config user.name Tester && git config user.email tester@example.com
echo '*.otl diff=outline' >.gitattributes
git config diff.outline.command "$program --git-diff"
cp "$original" plan.otl && cp "$original" other.otl && git add . && git commit -qm original

# The text report of the pair, without its title and the blank line after it.
report=$("$program" -1 "$original" -2 "$modified" --text - | tail -n +3)
header=$'diff --outline-delta a/plan.otl b/plan.otl\n--- a/plan.otl\n+++ b/plan.otl'

cp "$modified" plan.otl
diff_out=$(git diff plan.otl) || fail "git diff stopped"
[[ $diff_out == "$header"$'\n'"$report" ]] || fail "git diff: not the header and the report:"$'\n'"$diff_out"
git commit -qam modified
log_out=$(git log -p --ext-diff -1) || fail "git log -p stopped"
[[ $log_out == *$'\n\n'"$header"$'\n'"$report" ]] || fail "git log -p: not the header and the report"
show_out=$(git show --ext-diff HEAD) || fail "git show stopped"
[[ $show_out == *$'\n\n'"$header"$'\n'"$report" ]] || fail "git show: not the header and the report"
# Coloured only where git shows a diff on a terminal, through its pager.
expect_not_in "no colour into a pipe" "$diff_out" $'\e['
pager_out=$(GIT_PAGER_IN_USE=true git show --ext-diff HEAD)
expect_in "colour for git's pager" "$pager_out" $'\e[1m--- a/plan.otl\e[m'

# Added: every member added; deleted: every member deleted.
cp "$modified" added.otl && git add added.otl
added=$(git diff --cached)
expect_in added "$added" "new file mode 100644"
expect_in added "$added" "--- /dev/null"
expect_in added "$added" "+++ b/added.otl"
expect_in added "$added" "    Added or unable to locate by name/alias."
expect_not_in added "$added" "Deleted"
git commit -qm added && git rm -q other.otl
deleted=$(git diff --cached)
expect_in deleted "$deleted" "deleted file mode 100644"
expect_in deleted "$deleted" "+++ /dev/null"
expect_in deleted "$deleted" "    Deleted or unable to locate by name/alias."
expect_not_in deleted "$deleted" "Added"
git commit -qm deleted

# Renamed unchanged: git's lines about the rename, and no change.
git mv plan.otl budget.otl
renamed=$(git diff --cached -M)
expect_in renamed "$renamed" "diff --outline-delta a/plan.otl b/budget.otl"
expect_in renamed "$renamed" "rename from plan.otl"
expect_in renamed "$renamed" "rename to budget.otl"
expect_in renamed "$renamed" "    No changes found in this dimension"
expect_not_in renamed "$renamed" "Added"
git commit -qm renamed

# An outline that does not read, then one that does: both in the diff.
echo 'not an outline' >broken.otl && cp "$original" zebra.otl && git add . && git commit -qm more
echo 'still not one' >broken.otl && cp "$modified" zebra.otl
both=$(git diff) || fail "git diff stopped at the outline that does not read"
broken_lines=$(grep -c '^outline-delta: cannot open the original outline "a/broken.otl": ' <<<"$both")
[[ $broken_lines == 1 ]] || fail "not one line for the outline that does not read:"$'\n'"$both"
expect_in "after it" "$both" "diff --outline-delta a/zebra.otl b/zebra.otl"
expect_in "after it" "$both" "    Renamed to \"Travel and Entertainment\""

# The options before --git-diff filter the diff, which says so.
git config diff.outline.command "$program --dimension accounts --ignore name --git-diff"
filtered=$(git diff zebra.otl)
expect_in filtered "$filtered" "Filtered: only the dimension \"accounts\"; changes of name ignored"
expect_in filtered "$filtered" "== Accounts"
expect_not_in filtered "$filtered" "== Product"
expect_not_in filtered "$filtered" "Renamed to"

# An unmerged path: git gives the path alone.
unmerged=$("$program" --git-diff plan.otl) || fail "an unmerged path stopped git"
[[ $unmerged == "* Unmerged path plan.otl" ]] || fail "unmerged path: $unmerged"

# A driver set up wrongly stops git, saying why.
git config diff.outline.command "$program -o r.xlsx --git-diff"
if wrong=$(git diff zebra.otl 2>&1); then fail "a wrong driver did not stop git"; fi
expect_in "wrong driver" "$wrong" \
    "outline-delta: -o does not go with --git-diff (see outline-delta --help)"

((failures == 0)) && echo "all git cases passed"
exit $((failures > 0))
