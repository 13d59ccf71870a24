#!/usr/bin/env bash
# A merge is all or nothing: the real binary merges fifteen logs' conflict copies, each
# bringing records the log lacks, plus the directory's, and is killed with SIGKILL at a
# random moment of its run, again and again. After each kill the folder is as it was, or
# merged with every copy moved aside, or holds the journal of a merge under way; the
# next merge completes it, and the folder is then exactly what an uncut merge gives:
# nothing lost, nothing added twice. TANVEL_KILL_RUNS sets the number of runs (24).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

runs="${TANVEL_KILL_RUNS:-24}"
work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
data="$work/data"
mkdir -p "$work/before"
cp "$TANVEL_SOURCE/data/tanstrg.dat" "$work/before/"
python3 -I -S -c "$E2E_PACKED_PY"'
import sys
out = sys.argv[1]
def record(mileage, date, service, cost):
    return packed(str(mileage)) + b"  " + date.encode().ljust(8)[:8] + service.encode().ljust(47)[:47] + \
        packed(str(cost)) + b"  " + bytes(61)
def slot(n, name, last):
    return (" %-2d" % n).encode() + name.encode().ljust(55) + last.encode().ljust(10)
slots = b"".join(slot(n, "Car %d" % n, "12-01-2026") for n in range(1, 16))
slots += bytes(-len(slots) % 128)
open(out + "/TANLIST.DAT", "wb").write(slots)
copy = b"".join(slot(n, "Car %d" % n, "12-20-2026") for n in range(1, 16))
copy += slot(16, "Trailer", "new log")
copy += bytes(-len(copy) % 128)
open(out + "/TANLIST.sync-conflict-20261223-101500-ABCDEF7.DAT", "wb").write(copy)
for n in range(1, 16):
    here = [record(1000 + i, "01-02-24", "Service %d" % i, 10) for i in range(2000)]
    there = here + [record(5000 + i, "06-02-26", "Away %d" % i, 20) for i in range(800)]
    here += [record(9000 + i, "07-02-26", "Home %d" % i, 30) for i in range(200)]
    open(out + "/TNVL%d.DAT" % n, "wb").write(b"".join(here))
    open(out + "/TNVL%d (Ann'"'"'s conflicted copy 2026-12-23).DAT" % n, "wb").write(b"".join(there))
' "$work/before"

restore() { rm -rf "$data" && cp -a "$work/before" "$data"; }
state() { (cd "$data" && find . -type f ! -name .tanvel-lock -printf '%P\n' | sort | xargs -d '\n' sha256sum); }

took_ms=
for _ in 1 2 3; do
  restore
  start=$(date +%s%N)
  "$TANVEL_BIN" merge -C "$data" >"$work/out" 2>&1 || fail "the merge ended with $?: $(cat "$work/out")"
  ms=$((($(date +%s%N) - start) / 1000000))
  [[ -z "$took_ms" || "$ms" -lt "$took_ms" ]] && took_ms=$ms
done
state >"$work/after"
"$TANVEL_BIN" check -C "$data" >/dev/null || fail "check is not clean after the merge"
restore
state >"$work/untouched"
echo "an uncut merge takes ${took_ms} ms"

as_it_was=0 merged=0 pending=0
for ((run = 1; run <= runs; run++)); do
  restore
  "$TANVEL_BIN" merge -C "$data" >/dev/null 2>&1 &
  pid=$!
  delay=$((RANDOM * RANDOM % (took_ms + 1)))
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [[ -e "$data/.tanvel-journal" || -e "$data/.tanvel-staging" ]]; then
    ((++pending))
  elif state | cmp -s - "$work/untouched"; then
    ((++as_it_was))
  elif state | cmp -s - "$work/after"; then
    ((++merged))
  else
    fail "run $run (killed after ${delay} ms) left the folder neither as it was, nor merged, nor with a journal"
  fi
  "$TANVEL_BIN" merge -C "$data" >"$work/out" 2>&1 || fail "the merge after run $run ended with $?: $(cat "$work/out")"
  state | cmp -s - "$work/after" || fail "the merge after run $run did not give what an uncut merge gives"
done
echo "killed $runs times: $as_it_was as it was, $merged merged, $pending completed by the next merge"
