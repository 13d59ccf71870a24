#!/usr/bin/env bash
# zsh's own completion system on the generated _tanvel: an interactive zsh -f in the
# pane, compinit loading the script from fpath, Tab pressed after each line below. A
# word with one completion is put in with its blank (the X typed after Tab shows it);
# the log numbers, asked of the folder -C names, are listed with their names.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

command -v zsh >/dev/null || { echo "zsh is not installed" >&2; exit 77; }
work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
two_logs_folder "$work"
mkdir "$work/functions"
tanvel completion zsh >"$work/functions/_tanvel"
zsh -n "$work/functions/_tanvel" || fail "zsh does not read its script"

start_app "$work" env HOME="$work" zsh -f -i
send_text "PS1='%% '; fpath=($work/functions \$fpath); autoload -Uz compinit; compinit -u -d $work/zcompdump; clear; echo zsh-\$((6 * 7))"
send Enter
wait_for "zsh-42"

# Each line: what is typed before Tab | the line after Tab and X.
cat >"$work/cases" <<'CASES'
tanvel imp|tanvel import X
tanvel log ren|tanvel log rename X
tanvel import csv --dry|tanvel import csv --dry-run X
tanvel -C logs add --lo|tanvel -C logs add --log X
tanvel -C logs add --log 2|tanvel -C logs add --log 2 X
tanvel -C logs add --log 1 --service Wip|tanvel -C logs add --log 1 --service Wiper\ blades X
tanvel completion z|tanvel completion zsh X
CASES
while IFS='|' read -r line expected; do
  send_text "$line"
  send Tab
  send_text X
  wait_for "% $expected" 5
  send C-u
  wait_gone "% $expected" 5
done <"$work/cases"

send_text "tanvel -C logs add --log "
send Tab
wait_for "2  -- Red car" 5
[[ "$(capture | grep -E '^[0-9]+  -- ')" == $'1  -- Blue van\n2  -- Red car' ]] ||
  fail "the logs are not listed with their names"
echo "completion_zsh: ok"
