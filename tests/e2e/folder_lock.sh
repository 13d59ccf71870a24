#!/usr/bin/env bash
# One TANVEL per data folder. While one runs, a second start in the same folder is
# refused before it touches its terminal: one line on standard error with the first's
# pid and status 5, both from a terminal and without one. The first goes on unharmed
# and its files hold exactly its own change. The lock goes with the process, also when
# it is killed with SIGKILL, and a start in another folder is never refused.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
data="$work/data"
data_folder "$data" "$(slot " 1" "Blue van" "new log")"
data_folder "$work/other"
record 12000 03-07-85 "Oil change" 19.95 >"$data/TNVL1.DAT"
cp "$data/TNVL1.DAT" "$work/records.before"

# A second start without a terminal: the lock is looked at before the terminal is.
second_start() {
  local dir="$1" status=0
  (cd "$dir" && exec "$TANVEL_BIN") </dev/null >"$work/out" 2>"$work/err" || status=$?
  echo "$status"
}

start_app "$data" "$TANVEL_BIN"
wait_for "press any key ..."
first="$(app_pid)"
expected="tanvel: this data folder is in use by another TANVEL (pid $first)"

status="$(second_start "$data")"
[[ "$status" == 5 ]] || fail "a second start without a terminal ended with $status"
[[ "$(cat "$work/err")" == "$expected" ]] || fail "the second start said: $(cat "$work/err")"
[[ ! -s "$work/out" ]] || fail "the second start wrote to standard output"

# A second start on a terminal of its own leaves that terminal as it was: the line and
# the shell's status, nothing cleared or drawn.
tm new-window -d -t tanvel: -n second -c "$data" \
  "$(printf '%q' "$TANVEL_BIN"); echo status=\$?; sleep 60"
for _ in $(seq 100); do
  tm capture-pane -p -t tanvel:second | grep >/dev/null "status=" && break
  sleep 0.05
done
second_screen="$(tm capture-pane -p -t tanvel:second | sed '/^$/d')"
[[ "$second_screen" == "$expected"$'\n'"status=5" ]] || fail "the second terminal shows: $second_screen"
tm kill-window -t tanvel:second

# Another folder is another lock.
status="$(second_start "$work/other")"
[[ "$status" == 4 ]] || fail "a start in another folder ended with $status: $(cat "$work/err")"

# The first program goes on: a log added and the program quit normally.
pass_notice
send a
wait_for "Enter the Log Name (max. 55 characters) ..."
send_text "Red car"
send Enter
wait_for "Do you wish to make another log (press Y or N)"
send n
wait_for "Press letter from list below for desired function ..."
send q
expect_exit 0 "the first program"
directory_of "$work/expected.directory" "$(slot " 1" "Blue van" "new log")" "$(slot " 2" "Red car" "new log")"
expect_bytes "$work/expected.directory" "$data/TANLIST.DAT"
expect_bytes "$work/records.before" "$data/TNVL1.DAT"
expect_bytes "$TANVEL_SOURCE/data/tanstrg.dat" "$data/tanstrg.dat"

# Quit lets the folder go; so does SIGKILL, which the program never sees.
start_app "$data" "$TANVEL_BIN"
wait_for "press any key ..."
kill -KILL "$(app_pid)"
expect_exit 137 "the program killed with SIGKILL"
status="$(second_start "$data")"
[[ "$status" == 4 ]] || fail "after SIGKILL a start ended with $status: $(cat "$work/err")"

# A name planted under the lock file's keeps the screens out as a lock held would, said
# with what is there and whose it is; it is never taken for a folder without locks.
rm -f "$data/.tanvel-lock"
ln -s /dev/null "$data/.tanvel-lock"
status="$(second_start "$data")"
[[ "$status" == 5 ]] || fail "a start beside a planted link ended with $status: $(cat "$work/err")"
[[ "$(cat "$work/err")" == "tanvel: this data folder cannot be locked: .tanvel-lock is a symbolic link that belongs to $(id -un) (uid $(id -u)), not an empty file" ]] ||
  fail "a start beside a planted link said: $(cat "$work/err")"
rm "$data/.tanvel-lock"
mkdir "$data/.tanvel-lock"
[[ "$(second_start "$data")" == 5 ]] || fail "a start beside a planted folder ended with $(cat "$work/err")"
rmdir "$data/.tanvel-lock"

echo "folder_lock: ok"
