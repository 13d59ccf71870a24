#!/usr/bin/env bash
# Start-up and the ways out on the real binary: the notice, a missing presets file
# reported under it, the main screen, a selection, the no-log message, the error
# screen, Ctrl+C in an entry, and Q; the shell's terminal usable after each end.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT

run() {
  send_text "clear; $(printf '%q' "$TANVEL_BIN"); echo status=\$?"
  send Enter
}

start_shell "$work"

# No presets file: the message stands on row 17 under the notice, no error screen.
run
wait_for "press any key ..."
[[ "$(row 6)" == "        TANVEL "* ]] || fail "row 6 does not begin the notice"
[[ "$(row 15)" == "$(printf '%31s' '')press any key ..." ]] || fail "row 15 is not the key prompt"
send x
wait_for "status=2"
[[ "$(row 17)" == "File not found in loadPresets" ]] || fail "row 17 does not report the missing file"
[[ "$(row 1)" != "The following error"* ]] || fail "an error screen was shown before it was armed"
[[ ! -e "$work/TANLIST.DAT" ]] || fail "the directory was created before the main screen"
expect_modes

# With the presets: the main screen creates the directory; a number that names no log
# shows the message, then the prompt again; 0.4 ends in the error screen with 63.
data_folder "$work"
run
wait_for "press any key ..."
send Enter
wait_for "TANVEL - vehicle maintenance logs"
[[ -e "$work/TANLIST.DAT" && ! -s "$work/TANLIST.DAT" ]] || fail "TANLIST.DAT is not created empty"
send m
wait_for "Enter the log number you wish to review or alter -->"
send_text "3"
send Enter
wait_for "--> NO LOG FOR THAT LOG NUMBER ! Try again..."
wait_gone "NO LOG FOR THAT LOG NUMBER"
send_text "0.4"
send Enter
wait_for "status=1"
[[ "$(row 1)" == "The following error ( # 63  ) has occured. Please notify system manager..." ]] ||
  fail "row 1 of the error screen"
[[ "$(row 3)" == "Bad record number in readSlot" ]] || fail "row 3 of the error screen"
[[ "$(row 5)" == "status=1" ]] || fail "the shell does not go on under the report"
expect_modes

# Ctrl+C in an entry abandons the program: *Break* under the entry, status 3.
run
wait_for "press any key ..."
send Enter
wait_for "Press letter from list below for desired function ..."
send m
wait_for "Enter the log number you wish to review or alter -->"
send_text "12"
send C-c
wait_for "status=3"
capture | grep >/dev/null -x "\*Break\* in promptLogNumber" || fail "no *Break* report"
expect_modes

# A log: M and its number open the view; X returns; Q clears the screen and ends with 0.
directory_of "$work/TANLIST.DAT" "$(slot " 1" "Blue van" "new log")"
cp "$work/TANLIST.DAT" "$work/TANLIST.before"
run
wait_for "press any key ..."
send q
wait_for "Blue van"
[[ "$(row 6)" == "║  1       Blue van"* ]] || fail "slot 1 is not listed"
send M
send_text "1"
send Enter
wait_for "J= jump to record"
[[ "$(row 2)" == "║                       Blue van"* ]] || fail "the log view does not show the name"
send x
wait_for "Press letter from list below for desired function ..."
send Q
wait_for "status=0"
[[ "$(row 1)" == "" && "$(row 2)" == "status=0" ]] || fail "Q does not leave a cleared screen with the cursor on row 2"
expect_bytes "$work/TANLIST.before" "$work/TANLIST.DAT" "viewing a log changed the directory"
[[ -e "$work/TNVL1.DAT" && ! -s "$work/TNVL1.DAT" ]] || fail "the log's record file is not created empty"
expect_usable

echo "startup: passed"
