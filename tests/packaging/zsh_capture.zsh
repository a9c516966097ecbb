# Sourced by the interactive zsh of zsh_complete.zsh: completion functions
# from $COMPLETION_FPATH alone, and every match that a completion function
# adds printed after "<cand>".
PS1='' PROMPT='' RPROMPT=''
unsetopt zle_bracketed_paste 2>/dev/null
fpath=(${(s.:.)COMPLETION_FPATH})
autoload -Uz compinit && compinit -u -D
compadd() {
  # -O, -A and -D only ask which matches there would be.
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then
    builtin compadd "$@"
    return
  fi
  local -a hits
  builtin compadd -A hits "$@"
  local added=$?
  print -rl -- "<cand>"${^hits}
  builtin compadd "$@"
  return added
}
_done() { print -r -- '<done>' }
zle -N _done
bindkey '^X' _done
# ^X begins longer key sequences too: zsh would wait 0.4 s for the rest.
KEYTIMEOUT=1
bindkey '^I' complete-word
zstyle ':completion:*' list-prompt ''
zstyle ':completion:*' menu no
print -r -- '<ready>'
