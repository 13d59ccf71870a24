#!/usr/bin/env bash
# Sync conflict copies at start-up, in tmux: the full-screen program shows the same
# screens with them as without, and names them in one line after it has ended and
# restored the terminal; a command names them before its output; tanvel check lists
# them with status 1.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
data="$work/data"
blue_van_folder "$data"

run() {
  send_text "clear; $(printf '%q ' "$TANVEL_BIN" "$@")2>&1; echo status=\$?"
  send Enter
}

# screens NAME: the notice, the main screen and log 1's view, each into $work/NAME.*,
# then Q from the main screen; the pane is left as the shell shows it afterwards.
screens() {
  run
  wait_for "press any key ..."
  capture >"$work/$1.notice"
  send x
  wait_for "Press letter from list below for desired function ..."
  capture >"$work/$1.main"
  select_log 1
  capture >"$work/$1.view"
  send x
  wait_for "Press letter from list below for desired function ..."
  send q
  wait_for "status=0"
  capture >"$work/$1.after"
}

start_shell "$data"
screens plain
grep -q "conflict" "$work/plain.after" && fail "conflict copies named where there are none"

syncthing="TNVL1.sync-conflict-20261225-101500-ABCDEF7.DAT"
{
  record 12000 03-07-85 "Oil change" 19.95
  record 15000 1/2/86 "Tires, front" 245
  record 16000 2/2/86 "Wipers" 9
} >"$data/$syncthing"
cp "$data/TANLIST.DAT" "$data/tanlist.dat"
screens copies
for screen in notice main view; do
  expect_bytes "$work/plain.$screen" "$work/copies.$screen" "the $screen differs with conflict copies beside the data"
done
line="tanvel: sync conflict copies beside the data files: $syncthing (of TNVL1.DAT), tanlist.dat (of TANLIST.DAT); tanvel check compares them"
# The line stands under what the program left, before the shell goes on.
tr -d '\n' <"$work/copies.after" | grep >/dev/null -F "${line}status=0" ||
  fail "the program did not name the copies after it ended"
expect_modes
echo "--- after the program ---"
grep -v '^$' "$work/copies.after"

run summary --log 1
wait_for "status=0"
capture | tr -d '\n' | grep >/dev/null -F "${line}Total cost: 259.95status=0" || fail "summary did not name the copies before its output"
run check
wait_for "status=1"
capture | tr -d '\n' | grep >/dev/null -F "$syncthing: Syncthing's conflict copy of TNVL1.DAT; records 2, 3 differ" ||
  fail "check did not say which records differ"
echo "--- tanvel check ---"
capture | grep -v '^$'
