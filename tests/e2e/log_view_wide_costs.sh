#!/usr/bin/env bash
# The log view on the real binary with ten years of history, ten of its ninety records
# brake and engine jobs of 1000 or more: each of the six pages shows its fifteen records
# one to a row, the wide costs ending at column 80, no row of an earlier page left
# behind and the frame whole; an addition on the last page shows that page again.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
data_folder "$work" "$(slot " 1" "Grey estate" "12-30-2026")"

services=("Oil change" "Tire rotation" "Air filter" "Wiper blades" "Oil and filter" "Coolant flush")
big=("Brake pads and rotors, front" "Timing belt and water pump" "Clutch replacement"
  "Brakes, calipers and lines, rear" "Head gasket")
declare -a dates mileages texts costs
written=90
for k in $(seq 1 90); do
  year=$((17 + (k - 1) / 9))
  dates[k]="$(printf '%02d-%02d-%02d' $(((k - 1) % 9 + 2)) $((k % 27 + 1)) "$year")"
  mileages[k]=$((60000 + k * 1050))
  if ((k % 9 == 4)); then
    texts[k]="${big[$(((k / 9) % 5))]}"
    costs[k]="$((1000 + k * 37)).50"
  else
    texts[k]="${services[$((k % 6))]}"
    costs[k]="$((20 + k % 50)).95"
  fi
  record "${mileages[k]}" "${dates[k]}" "${texts[k]}" "${costs[k]}"
done >"$work/TNVL1.DAT"

# A record row as the view shows it: a cost of 1000 or more ends at column 80.
wide_row() {
  local k="$1"
  if ((k > written)); then
    view_row "$k" "" 0 "" 0.00
  elif [[ "${costs[k]}" == ????.* ]]; then
    printf '%4s  %-8s  %6s  %-47s %%%s' "$k" "${dates[k]}" "${mileages[k]}" "${texts[k]}" "${costs[k]}"
  else
    view_row "$k" "${dates[k]}" "${mileages[k]}" "${texts[k]}" "${costs[k]}"
  fi
}
expected_screen() {
  local k
  printf '╔%s╗\n' "$(printf '═%.0s' $(seq 78))"
  printf '║%23s%-55s║\n' "" "Grey estate"
  printf '╚%s╝\n' "$(printf '═%.0s' $(seq 78))"
  printf 'Rec#    Date    Milage     Service%42sCost\n' ""
  printf '""""  """"""""  """"""  %s  """""""\n' "$(printf '"%.0s' $(seq 47))"
  for k in $(seq "$1" $(($1 + 14))); do echo "$(wide_row "$k")"; done
  echo
  echo "Press letter for desired function ..."
  echo " N= next page   P= previous page   A= add new record   E= edit exsisting record"
  echo "    J= jump to record   U= utilities   X= exit to car list   Q= quit program"
  echo
}
# Polls until the whole screen is that page (it is painted row by row).
expect_page() {
  local expected tries=600
  expected="$(expected_screen "$1")"
  while ((tries-- > 0)); do
    [[ "$(capture)" == "$expected" ]] && return 0
    sleep 0.05
  done
  diff <(echo "$expected") <(capture) >&2 || true
  fail "the page from record $1 is not shown whole"
}

start_app "$work" "$TANVEL_BIN"
pass_notice
select_log 1
for first in 1 16 31 46 61 76; do
  expect_page "$first"
  [[ -z "${TANVEL_SHOW_PAGES:-}" ]] || { capture; echo "----"; }
  send n
done
expect_page 91
for first in 76 61 46 31 16 1; do
  send p
  expect_page "$first"
done

# An addition on the last page of the history shows that page again, the new record in
# its place on the next one.
send j
wait_for "Enter record number to jump to -->"
send_text 76
send Enter
expect_page 76
send a
wait_for "Enter service performed ..."
send_text "Front brakes"
send Enter
wait_for "Enter the milage ..."
send_text 155210
send Enter
wait_for "Enter date [mm-dd-yy]..."
send_text 01-02-2027
send Enter
wait_for "Enter cost ...?"
send_text 1250.5
send Enter
wait_gone "Enter cost ...?"
expect_page 76
written=91 dates[91]=01-02-27 mileages[91]=155210 texts[91]="Front brakes" costs[91]=1250.50
send n
expect_page 91
send q
expect_exit 0
echo "log_view_wide_costs: ok"
