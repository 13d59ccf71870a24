#!/usr/bin/env bash
# Completion as each shell does it: bash's completion function driven as bash drives it
# (COMP_WORDS, COMP_CWORD) with bash-completion loaded, over a data folder of two logs;
# the fish script read by fish, and fish asked to complete (zsh: completion_zsh.sh).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[[ -r /usr/share/bash-completion/bash_completion ]] || { echo "bash-completion is not installed" >&2; exit 77; }
work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
two_logs_folder "$work"
tanvel completion bash >"$work/tanvel.bash"

# Each line: the words, the last the one completed; then what COMPREPLY holds, | between.
cat >"$work/cases" <<'CASES'
tanvel imp|import
tanvel log |add|list|rename|set
tanvel import c|csv
tanvel import csv --dry|--dry-run
tanvel import csv --log 1 --from lube|lubelogger|lubelogger-de|lubelogger-fuel|lubelogger-fuel-de|lubelogger-fuel-uk|lubelogger-uk
tanvel -C LOGS add --log |1  Blue van|2  Red car
tanvel -C LOGS add --log 2|2
tanvel -C LOGS add --log 1 --service wip|Wiper\ blades
tanvel -C LOGS add --log 1 --service oil|Oil\ change|Oil\ filter
tanvel -C LOGS log rename |1  Blue van|2  Red car
tanvel completion |bash|zsh|fish
tanvel help imp|import
CASES
cd "$work/logs/.."
while IFS='|' read -r line expected; do
  words="${line//LOGS/$work/logs}"
  got="$(bash --norc -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    read -ra COMP_WORDS <<<"$2"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$2 COMP_POINT=${#2}
    _tanvel
    printf "%s\n" "${COMPREPLY[@]}"' _ "$work/tanvel.bash" "$words" | paste -sd '|')"
  [[ "$got" == "$expected" ]] || fail "'$line' completed to '$got', not '$expected'"
done <"$work/cases"

command -v fish >/dev/null || { echo "fish is not installed" >&2; exit 77; }
tanvel completion fish >"$work/tanvel.fish"
fish -n "$work/tanvel.fish" || fail "fish does not read its script"
got="$(fish --no-config -c "source $work/tanvel.fish; complete -C 'tanvel -C $work/logs add --log '" | paste -sd '|')"
[[ "$got" == $'1\tBlue van|2\tRed car' ]] || fail "fish completed --log to '$got'"
got="$(fish --no-config -c "source $work/tanvel.fish; complete -C 'tanvel imp'" | cut -f1)"
[[ "$got" == import ]] || fail "fish completed 'tanvel imp' to '$got'"
echo "completion: ok"
