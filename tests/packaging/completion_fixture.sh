# Sourced by the completion tests: makes the folder that completion_cases.txt
# completes in, and goes there. Needs $fixture, an empty folder.
mkdir -p "$fixture/sub" "$fixture/cat/Sample/Basic" "$fixture/cat/Demo"
touch "$fixture/a.otl" "$fixture/B.OTL" "$fixture/notes.txt" "$fixture/r.xlsx"
printf '[ann]\npassword = x\n\n[bob]\n' >"$fixture/cat/users.ini"
cd "$fixture" || exit 1
