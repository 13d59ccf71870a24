#!/usr/bin/env bash
# Keys behind the size notice. A terminal shrunk below 80x25 shows only the notice, so
# keys typed then go nowhere (the bell rings): I and C on the main screen must not erase
# the logs behind a warning nobody saw. Enlarged again, the screen under the notice is
# drawn and only then do keys act. A start in a terminal that is too small keeps the
# start-up notice until it can be seen.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
mkdir "$work/before"
data="$work/data"
data_folder "$data" "$(slot " 1" "Blue van" "new log")"
record 12000 03-07-85 "Oil change" 19.95 >"$data/TNVL1.DAT"
cp "$data"/* "$work/before/"

expect_files_as_before() { expect_same_files "$work/before" "$data" "$1"; }

main_prompt="Press letter from list below for desired function ..."
notice="TANVEL needs 80x25; this terminal is 80x24. Please enlarge it."

start_shell "$data"
send_text "clear; $(printf '%q' "$TANVEL_BIN"); echo status=\$?"
send Enter
pass_notice

resize 80 24
wait_for "$notice"
send i
send c
# Time for the keys to act, if they were going to.
sleep 0.5
expect_files_as_before "I and C behind the size notice"
resize 80 25
wait_for "$main_prompt"
wait_gone "Please enlarge it"
capture | grep >/dev/null -F "Blue van" || fail "the main screen is not drawn again after enlarging"
expect_files_as_before "I and C behind the size notice, after enlarging"

# Seen, the keys act: I warns, R returns.
send i
wait_for "If you continue, all current records will be erased !!!"
send r
wait_for "$main_prompt"
send q
wait_for "status=0"
expect_files_as_before "I and R after enlarging"

# A start in a terminal that is too small: the start-up notice waits for its key until
# it has been seen.
resize 80 24
send_text "clear; $(printf '%q' "$TANVEL_BIN"); echo status=\$?"
send Enter
wait_for "$notice"
send x
sleep 0.5
resize 80 25
wait_for "press any key ..."
capture | grep >/dev/null -F "$main_prompt" && fail "a key typed behind the notice passed the start-up notice"
send x
wait_for "$main_prompt"
send q
wait_for "status=0"
expect_files_as_before "the start in a small terminal"

echo "size_notice: 1 passed, 0 failed"
