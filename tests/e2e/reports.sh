#!/usr/bin/env bash
# The reports on the real binary: from the log view through the utilities menu to the
# services-due test (with its due mark), the total cost, the cost and the mileage for a
# year (with another year), and back with 0 to the first page of the same log.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT

data_folder "$work" "$(slot " 1" "Blue van" "03-07-1985")"
head -c 14 "$work/tanstrg.dat" | grep >/dev/null -F '"Oil change   ' || fail "the shipped presets no longer begin with Oil change"
{
  record 10000 01-15-85 "Oil change" 10
  record 12000 06-30-85 "Brake service" 40
  record 13000 01-02-86 "Oil change" 20
} >"$work/TNVL1.DAT"
cp "$work/TNVL1.DAT" "$work/records-before"


start_app "$work" "$TANVEL_BIN"
pass_notice
select_log 1
open_utilities
expect_row 9 "$(printf '║%-78s║' "$(blanks 13) 4  - Sum of milage for any calendar year")"

# Oil change twice, 3000 miles apart: every 1500 miles, due at 14600.
menu_choice 1
wait_for "Enter current milage --->"
send_text 14600
send Enter
wait_for "Press any key to return to the utilities menu ..."
expect_row 5 "$(printf '%-28s%-14s%-14s%s' SERVICE "LAST DATE" "LAST MLGE" "AVRG.     DUE ?")"
# The preset in 29 columns, the date at 30, the figures at 43 and 57, the mark at 67.
expect_row 7 "$(printf '%-29s%-13s%-14s%-10s√' "Oil change" 01-02-86 " 13000" " 1500")"
expect_row 8 "$(printf '%-43s0%13s0' "Oil filter" "")"
send x

menu_choice 2
wait_for "Press any key to return to Utilities menu ..."
expect_row 5 "$(blanks 9)Total cost for this vehicle is \$   70.00"
send x

menu_choice 3
wait_for "( enter the last two digits of the year only - eg. 1985 = 85 )"
send_text 85
send Enter
wait_for "Calculate another years cost ? (press Y or N )"
expect_row 10 "$(blanks 24)Total cost for year \` 85  is     \$50.00"
send n

menu_choice 4
wait_for "(enter last two digits only - ex. 1985 = 85)"
send_text 85
send Enter
wait_for "Calculate another years milage ? (press Y or N)"
expect_row 15 "$(blanks 4)Total milage for the calendar year of \` 85  =  2000"
send x
send y
wait_gone "Total milage for the calendar year"
send_text 87
send Enter
wait_for "No records for that calendar year ..."
send N

menu_choice 0
wait_for "Press letter for desired function"
expect_row 6 "$(view_row 1 01-15-85 10000 "Oil change" 10.00)"
send q
expect_exit 0
expect_bytes "$work/records-before" "$work/TNVL1.DAT" "the reports changed the record file"
echo "reports: ok"
