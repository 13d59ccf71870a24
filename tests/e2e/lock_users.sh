#!/usr/bin/env bash
# Who may hold a data folder, with real processes. Another program holding the lock is
# named by its program; a user who may only read the folder can flock the folder
# itself, which shuts nobody out, and cannot open the lock file at all; a data file
# linked into a second folder keeps an import there, and a second full-screen program,
# out while the full-screen program runs in the first. The other user is nobody, through runuser (root only; 77 else).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work="$(mktemp -d)"
trap 'for p in "${holders[@]}"; do kill -KILL -- "-$p" 2>/dev/null || true; done; cleanup; rm -rf "$work"' EXIT
holders=()
chmod 755 "$work"
data="$work/data"
data_folder "$data" "$(slot " 1" "Blue van" "new log")"
record 12000 03-07-85 "Oil change" 19.95 >"$data/TNVL1.DAT"

# A start without a terminal: 4 once the lock is taken, 5 while it is held.
start_status() {
  local status=0
  (cd "$1" && exec "$TANVEL_BIN") </dev/null >"$work/out" 2>"$work/err" || status=$?
  echo "$status"
}
# COMMAND... in the background, a process group of its own, until the script ends,
# once it has printed "held".
hold() {
  setsid "$@" >"$work/held" 2>&1 &
  holders+=($!)
  for _ in $(seq 100); do grep -q held "$work/held" && return 0; sleep 0.05; done
  fail "$* did not take its lock: $(cat "$work/held")"
}

[[ "$(start_status "$data")" == 4 ]] || fail "the first start ended with $(cat "$work/err")"
[[ "$(stat -c %a "$data/.tanvel-lock")" == 600 ]] || fail "the lock file is $(stat -c %a "$data/.tanvel-lock")"

# Any program that holds the lock is named by its own name.
hold flock -o "$data/.tanvel-lock" sh -c 'echo held; exec sleep 600'
[[ "$(start_status "$data")" == 5 ]] || fail "a start beside flock ended with $(cat "$work/err")"
[[ "$(cat "$work/err")" == "tanvel: this data folder is in use by flock (pid ${holders[-1]})" ]] ||
  fail "a start beside flock said: $(cat "$work/err")"
kill -KILL -- "-${holders[-1]}"
wait "${holders[-1]}" 2>/dev/null || true

# The folder's files linked from a second folder: an import there is kept out while
# the full-screen program runs here, and nothing is written.
second="$work/second"
data_folder "$second" "$(slot " 1" "Blue van" "new log")"
ln -s "$data/TNVL1.DAT" "$second/TNVL1.DAT"
printf 'Date,Odometer,Description,Cost\r\n2024-01-05,13000,Tires,240\r\n' >"$work/rows.csv"
cp "$data/TNVL1.DAT" "$work/records.before"
start_app "$data" "$TANVEL_BIN"
wait_for "press any key ..."
status=0
"$TANVEL_BIN" import csv --log 1 -C "$second" "$work/rows.csv" >"$work/out" 2>"$work/err" || status=$?
[[ "$status" == 1 ]] || fail "the import through the link ended with $status: $(cat "$work/err")"
[[ "$(cat "$work/err")" == "tanvel: the data folder $second's TNVL1.DAT is a link into $data, which is in use by another TANVEL (pid $(app_pid)); end it and import again" ]] ||
  fail "the import through the link said: $(cat "$work/err")"
expect_bytes "$work/records.before" "$data/TNVL1.DAT" "the refused import wrote through the link"
# So is a second full-screen program there.
[[ "$(start_status "$second")" == 5 ]] || fail "a start in the second folder ended with $(cat "$work/err")"
[[ "$(cat "$work/err")" == "tanvel: this data folder's TNVL1.DAT is a link into $data, which is in use by another TANVEL (pid $(app_pid))" ]] ||
  fail "a start in the second folder said: $(cat "$work/err")"
send x
wait_for "Press letter from list below for desired function ..."
send q
expect_exit 0 "the full-screen program"
"$TANVEL_BIN" import csv --log 1 -C "$second" "$work/rows.csv" >"$work/out" 2>"$work/err" ||
  fail "the import once the program ended: $(cat "$work/err")"
[[ -L "$second/TNVL1.DAT" && "$(stat -c %s "$data/TNVL1.DAT")" == 256 ]] || fail "the import did not write through the link"

if [[ "$(id -u)" != 0 ]] || ! runuser -u nobody -- true 2>/dev/null; then
  echo "lock_users: another user is needed (root and runuser)"
  exit 77
fi
# The other user runs a copy of the program from the test's own folder: the checkout
# may sit in a private folder (0700) that user cannot enter.
other_bin="$work/bin/tanvel"
mkdir -p "$work/bin" && chmod 755 "$work/bin" && cp "$TANVEL_BIN" "$other_bin" && chmod 755 "$other_bin" || {
  echo "lock_users: no copy of the program another user can run"
  exit 77
}
runuser -u nobody -- "$other_bin" --version >/dev/null 2>&1 || {
  echo "lock_users: another user cannot run the program even from $work/bin"
  exit 77
}
# A user who may read the folder but not write it: flocking the folder itself (all the
# old lock was) keeps nobody out, and the lock file cannot even be opened.
hold runuser -u nobody -- flock -s "$data" sh -c 'echo held; exec sleep 600'
[[ "$(start_status "$data")" == 4 ]] || fail "a reader's flock of the folder kept the owner out: $(cat "$work/err")"
status=0
runuser -u nobody -- flock -n "$data/.tanvel-lock" true 2>"$work/err" || status=$?
[[ "$status" != 0 ]] || fail "nobody could open and lock the lock file"
# While the owner runs, the reader's own start is told who holds the folder.
start_app "$data" "$TANVEL_BIN"
wait_for "press any key ..."
status=0
(cd "$data" && exec runuser -u nobody -- "$other_bin") </dev/null >"$work/out" 2>"$work/err" || status=$?
[[ "$status" == 5 && "$(cat "$work/err")" == "tanvel: this data folder is in use by another TANVEL (pid $(app_pid))" ]] ||
  fail "the reader's start beside the owner ended with $status: $(cat "$work/err")"

echo "lock_users: ok"
