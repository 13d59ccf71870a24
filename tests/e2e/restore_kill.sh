#!/usr/bin/env bash
# A restore with --force is all or nothing: the real binary restores fifteen full logs
# over fifteen others and is killed with SIGKILL at a random moment of its run or just
# after, again and again; after each run the next command (tanvel check, which only
# reads) finds the folder all as it was, or all restored with the old files in
# tanvel-replaced-DATE, never a mix, and nothing of the restore's left beside them.
# TANVEL_KILL_RUNS sets the number of runs (24; 240 by hand). Prints what each kind of
# run left.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

runs="${TANVEL_KILL_RUNS:-24}"
work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT

# Two folders of fifteen logs of 2 MB each: what is there, and what the backup holds.
fill() {
  local dir="$1" seed="$2" slots=()
  for n in $(seq 1 15); do slots+=("$(slot "$n" "Log $n of $seed" "03-07-1985")"); done
  data_folder "$dir" "${slots[@]}"
  for n in $(seq 1 15); do head -c 2000000 /dev/urandom >"$dir/TNVL$n.DAT"; done
}
fill "$work/old" old
fill "$work/new" new
"$TANVEL_BIN" backup -C "$work/new" -o "$work/new.tar.gz" || fail "the backup ended with $?"
data="$work/data"

reset() { rm -rf "$data" && cp -a "$work/old" "$data"; }
restore() { "$TANVEL_BIN" restore --force -C "$data" "$work/new.tar.gz" >"$work/out" 2>"$work/err"; }
# The data files of a folder and their bytes, one line each.
digest() { (cd "$1" && find . -maxdepth 1 -type f ! -name .tanvel-lock -printf '%f\n' | sort | xargs sha256sum); }
digest "$work/old" >"$work/old.sums"
digest "$work/new" >"$work/new.sums"

took_ms=
for _ in 1 2 3; do
  reset
  start=$(date +%s%N)
  restore || fail "the restore ended with $?: $(cat "$work/err")"
  ms=$((($(date +%s%N) - start) / 1000000))
  [[ -z "$took_ms" || "$ms" -lt "$took_ms" ]] && took_ms=$ms
done
replaced="tanvel-replaced-$(date +%F)"

as_it_was=0 all_new=0
for ((run = 1; run <= runs; run++)); do
  reset
  "$TANVEL_BIN" restore --force -C "$data" "$work/new.tar.gz" >/dev/null 2>&1 &
  pid=$!
  delay=$((RANDOM * RANDOM % (took_ms * 12 / 10 + 1)))
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  "$TANVEL_BIN" check -C "$data" >/dev/null 2>"$work/err" || true
  digest "$data" >"$work/now.sums"
  if cmp -s "$work/now.sums" "$work/old.sums"; then
    [[ ! -e "$data/$replaced" ]] || fail "run $run (killed after $delay ms) left the old files and $replaced"
    ((++as_it_was))
  elif cmp -s "$work/now.sums" "$work/new.sums"; then
    digest "$data/$replaced" >"$work/replaced.sums"
    cmp -s "$work/replaced.sums" "$work/old.sums" || fail "run $run (killed after $delay ms) left the new files, and not every old one in $replaced"
    ((++all_new))
  else
    fail "run $run (killed after $delay ms) left a mix: $(diff "$work/old.sums" "$work/now.sums" | head -5)"
  fi
  extra="$(ls -A "$data" | grep -vxE 'TANLIST\.DAT|TNVL[0-9]+\.DAT|tanstrg\.dat|\.tanvel-lock|tanvel-replaced-.*' || true)"
  [[ -z "$extra" ]] || fail "run $run (killed after $delay ms) left $extra"
done

echo "restore_kill: $runs runs killed 0 to $((took_ms * 12 / 10)) ms in (a whole run $took_ms ms), each folder checked after the next command: $as_it_was as it was, $all_new all restored, none a mix"
echo "restore_kill: ok"
