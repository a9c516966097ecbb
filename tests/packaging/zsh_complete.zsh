# zsh -f zsh_complete.zsh FPATH < command lines
# Types each command line and a tab into one interactive zsh whose fpath is
# FPATH (folders separated by colons), and prints, for each, one line: the
# candidates the completion functions added, sorted, separated by blanks.
zmodload zsh/zpty || exit 2
zpty shell zsh -f -i
zpty -w shell "COMPLETION_FPATH=${(q)1}; source ${(q)${0:A:h}}/zsh_capture.zsh"
zpty -r shell line '*<ready>*'
while IFS= read -r typed; do
  # Tab completes; ^X then marks the end of what the completion printed.
  zpty -n -w shell "$typed"$'\t\x18'
  output=
  while zpty -r shell line; do
    output+=$line
    [[ $line == *'<done>'* ]] && break
  done
  # ^U clears the line for the next one.
  zpty -n -w shell $'\x15'
  candidates=()
  for line in ${(f)output}; do
    [[ $line == *'<cand>'* ]] && candidates+=(${${line##*<cand>}%$'\r'})
  done
  print -r -- ${(j: :)${(uo)candidates}}
done
zpty -d shell
