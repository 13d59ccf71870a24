#!/usr/bin/env bash
# The preset change utility on the real binary: F1 changed through choice 6 of the
# utilities menu, saved at once, typed by F1 into a new record; after a restart the
# list shows the change, and key number 11 ends in the error screen with the file kept.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT

presets=("Oil & filter" "Tire rotation" "Brake pads" "" "Air filter" "Spark plugs" "" "Wipers"
         "Battery" "Coolant flush")
presets_file() { for p in "$@"; do printf '"%s"\r\n' "$p"; done; }
presets_file "${presets[@]}" >"$work/tanstrg.dat"
directory_of "$work/TANLIST.DAT" "$(slot " 1" "Blue van" "new log")"

expect_presets() {
  presets_file "$@" >"$work/expected"
  expect_bytes "$work/expected" "$work/tanstrg.dat" "tanstrg.dat is not as expected"
}
# From the start-up notice to the preset change utility of log 1.
open_utility() {
  start_app "$work" "$TANVEL_BIN"
  pass_notice
  select_log 1
  open_utilities
  menu_choice 6
  wait_for "Change ADD SERVICE function keys"
}

open_utility
expect_row 3 "$(printf '%-39s%s' " 1 - Oil & filter" " 6 - Spark plugs")"
expect_row 7 "$(printf '%-39s%s' " 5 - Air filter" " 10 - Coolant flush")"

send_text 1
send Enter
wait_for "Enter new string for F 1"
expect_row 12 "    Enter new string for F 1"
expect_row 14 "$(printf '%30s%s' "" "14 chrtrs.max")"
send_text "Oil change"
send Enter
wait_gone "14 chrtrs.max"
# Written over the old text without clearing: its last character stays.
expect_row 3 "$(printf '%-39s%s' " 1 - ~Oil changer" " 6 - Spark plugs")"
changed=("~Oil change" "${presets[@]:1}")
expect_presets "${changed[@]}"

# F1 types the new text into a record entry at once.
send_text 0
send Enter
menu_choice 0
wait_for "Press letter for desired function"
send a
wait_for "Enter service performed ..."
[[ "$(row 25)" == "1~Oil c"* ]] || fail "the function-key line does not show the new F1"
send F1
wait_for "Enter service performed ...~Oil change"
send Enter
wait_for "Enter the milage ..."
send_text 12000
send Enter
wait_for "Enter date"
send_text 03-07-85
send Enter
wait_for "Enter cost"
send_text 25
send Enter
wait_for "03-07-85   12000  ~Oil change"
[[ "$(head -c 25 "$work/TNVL1.DAT" | tail -c 11)" == "~Oil change" ]] || fail "the record's service is not ~Oil change"
send q
expect_exit 0

# The next start reads the saved presets; key 11 is failure 5 and leaves the file as it was.
open_utility
expect_row 3 "$(printf '%-39s%s' " 1 - ~Oil change" " 6 - Spark plugs")"
send_text 11
send Enter
wait_for "Enter new string for F11"
send_text "Wax"
send Enter
wait_for "The following error ( # 5  ) has occured. Please notify system manager..."
wait_for "Illegal function call"
expect_exit 1 "the error screen"
expect_presets "${changed[@]}"
echo "presets: ok"
