#!/usr/bin/env bash
# The whole journey on the installed program: a new data folder with the shipped presets,
# two logs, records typed and typed with the function keys, paging, a jump, edits, every
# utility (the printed job kept by a stand-in lp), a preset change used in a record, the
# other log, a deletion, the erase, Q; the files checked byte for byte along the way and
# at the end, the exit status, and the shell's terminal usable afterwards.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
prefix="$work/prefix"
data="$work/logs"
spool="$work/spool"
mkdir -p "$data" "$spool"

install_tree "$prefix" "$work/install.log"
cp "$prefix/share/tanvel/tanstrg.dat" "$data/"

cat >"$spool/lp" <<EOF
#!/bin/sh
printf '%s\n' "\$@" > '$work/lp-args'
cat > '$work/job'
EOF
chmod +x "$spool/lp"

# The stamp is today's date; a run that crosses midnight may carry either day.
first_day="$(date +%m-%d-%Y)"
days() { printf '%s\n' "$first_day" "$(date +%m-%d-%Y)" | uniq; }

# Polls until row N begins with TEXT: a page turn shows only at its rows.
wait_row() {
  local tries=200
  while ((tries-- > 0)); do
    [[ "$(row "$1")" == "$2"* ]] && return 0
    sleep 0.05
  done
  fail "row $1 does not begin with '$2'"
}
# Polls until row N, with its attributes, matches the extended regular expression.
wait_attrs() {
  local tries=200
  while ((tries-- > 0)); do
    capture_attrs | sed -n "${1}p" | grep >/dev/null -E -- "$2" && return 0
    sleep 0.05
  done
  fail "row $1 does not show the attributes /$2/"
}
reverse=$'\e\\[30m\e\\[47m'
main_row() { printf '║ %-3s      %-55s %-10s  ║' "$1" "$2" "$3"; }
expect_main_stamped() {
  local r="$1" number="$2" name="$3" day actual
  actual="$(row $((r + 5)))"
  for day in $(days); do [[ "$actual" == "$(main_row "$number" "$name" "$day")" ]] && return 0; done
  fail "main screen row $((r + 5)) does not show log $number stamped today"
}
expect_files() {
  local actual
  actual="$(ls "$data" | sort | tr '\n' ' ')"
  [[ "$actual" == "$1" ]] || fail "the data folder holds '$actual', expected '$1'"
}

# Expected bytes, from the stored values; tests the program's encoding, not a copy of it.
{ echo "$E2E_PACKED_PY"; cat <<'EOF'; } >"$work/expect.py"
import sys
from decimal import Decimal, ROUND_HALF_UP

def records(args):
    out, edits = [], []
    for arg in args:
        fields = arg.split('|')
        if fields[0] == 'edit':
            edits.append(fields[1:])
        else:
            out.append(dict(service=fields[0], mileage=fields[1], date=fields[2], cost=fields[3]))
    for number, field, value in edits:
        out[int(number) - 1][field] = value
    return out

def pad(text, width):
    return text.encode('cp437')[:width].ljust(width, b' ')

mode, target, rest = sys.argv[1], sys.argv[2], sys.argv[3:]
if mode == 'records':
    data = b''.join(packed(r['mileage']) + b'  ' + pad(r['date'], 8) + pad(r['service'], 47)
                    + packed(r['cost']) + b'  ' + bytes(61) for r in records(rest))
elif mode == 'job':
    name, rest = rest[0], rest[1:]
    whole = lambda t, q: Decimal(t).quantize(Decimal(q), ROUND_HALF_UP)
    lines = ['VEHICLE MAINTANENCE LOG', '     ' + name.ljust(55), '', '',
             'Rec#   Date   Milage    Service' + ' ' * 41 + 'Cost',
             ' '.join('"' * n for n in (4, 8, 6, 47, 9))]
    for n, r in enumerate(records(rest), 1):
        lines.append('%4d %-8s %6d %-47s %8s' % (n, r['date'], whole(r['mileage'], '1'),
                                                 r['service'], whole(r['cost'], '0.01')))
    data = ''.join(line + '\r\n' for line in lines).encode('utf-8')
elif mode == 'presets':
    data = b''.join(b'"' + text.encode('cp437') + b'"\r\n' for text in rest)
with open(target, 'wb') as f:
    f.write(data)
EOF
expect() { python3 "$work/expect.py" "$@"; }

# service as the keys type it | as stored | mileage | date | cost
log1=(
  "F1|Oil change|10000|01-15-85|19.95"
  "Wipers|Wipers|10450|02-10-85|12.5"
  "F5|Spark plugs|11000|03-07-85|45"
  '"Brakes, front"|Brakes, front|11800|04-20-85|120'
  "F1|Oil change|13000|06-30-85|21.5"
  "F6|Tire rotation|13500|08-02-85|15"
  "  Battery  |Battery|14200|10-11-85|65.99"
  "F1|Oil change|16000|12-01-85|22"
  "F10|Tune-up|16400|01-05-86|80"
  "F2|Oil filter|17000|02-14-86|9.75"
  "F3|Air filter|17500|03-03-86|14"
  "F4|Fuel filter|18000|04-01-86|18.25"
  "F7|Brake service|18600|05-09-86|95"
  "F8|Coolant flush|19000|06-18-86|49.5"
  "F9|Trans. service|19500|07-04-86|110"
  "F1|Oil change|20000|08-22-86|23"
  "F6|Tire rotation|20400|09-30-86|15"
)
edits=("edit|3|mileage|11100" "edit|4|service|Brakes, front & rear" "edit|2|cost|13.75")
stored() { for r in "$@"; do printf '%s\n' "${r#*|}"; done; }

add() {
  local keys stored_service mileage date cost
  IFS='|' read -r keys stored_service mileage date cost <<<"$1"
  send a
  wait_for "Enter service performed ..."
  wait_row 25 "$key_line"
  if [[ "$keys" =~ ^F[0-9]+$ ]]; then
    send "$keys"
    wait_for "Enter service performed ...$stored_service"
  else
    send_text "$keys"
    wait_for "Enter service performed ...${keys%"${keys##*[! ]}"}"
  fi
  send Enter
  wait_for "Enter the milage ..."
  send_text "$mileage"
  send Enter
  wait_for "Enter date [mm-dd-yy]..."
  send_text "$date"
  send Enter
  wait_for "Enter cost ...?"
  send_text "$cost"
  send Enter
  wait_gone "Enter cost ...?"
  wait_for "Press letter for desired function ..."
}

start_shell "$data"
send_text "clear; PATH=$(printf '%q' "$spool"):\$PATH $(printf '%q' "$prefix/bin/tanvel"); echo status=\$?"
send Enter

# Start-up: the notice, any key, the main screen with a new, empty directory.
wait_for "press any key ..."
[[ "$(row 6)" == "        TANVEL "* ]] || fail "row 6 does not begin the notice"
[[ ! -e "$data/TANLIST.DAT" ]] || fail "the directory was created before the main screen"
send Space
wait_for "Press letter from list below for desired function ..."
expect_row 2 "║$(blanks 23) TANVEL - vehicle maintenance logs $(blanks 20)║"
expect_row 6 "║$(blanks 78)║"
[[ -f "$data/TANLIST.DAT" && ! -s "$data/TANLIST.DAT" ]] || fail "TANLIST.DAT is not created empty"

# Two logs, the second through "make another".
send a
wait_for "ADD NEW LOG FUNCTION - Adding Log # 1"
expect_row 8 "$(blanks 14)↑$(blanks 53)↑"
send_text "Blue van"
send Enter
wait_for "Do you wish to make another log (press Y or N)"
send y
wait_for "ADD NEW LOG FUNCTION - Adding Log # 2"
send_text "Red car"
send Enter
wait_for "Do you wish to make another log (press Y or N)"
send n
wait_for "Press letter from list below for desired function ..."
expect_row 6 "$(main_row " 1" "Blue van" "new log")"
expect_row 7 "$(main_row " 2" "Red car" "new log")"
expect_row 8 "║$(blanks 78)║"

# Log 1: the view of a record file created empty.
select_log 1
wait_for "J= jump to record   U= utilities   X= exit to car list   Q= quit program"
expect_row 2 "║$(blanks 23)$(printf '%-55s' "Blue van")║"
expect_row 6 "$(view_row 1 "" 0 "" 0.00)"
[[ -f "$data/TNVL1.DAT" && ! -s "$data/TNVL1.DAT" ]] || fail "TNVL1.DAT is not created empty"

# Seventeen records: services typed (one quoted for its comma, one with blanks around it)
# and typed by F1 to F10 with the shipped presets, shown on the function-key line.
key_line="1Oil ch 2Oil fi 3Air fi 4Fuel f 5Spark  6Tire r 7Brake  8Coolan 9Trans. 0Tune-u"
for r in "${log1[@]}"; do add "$r"; done
expect_row 25 ""
# After each addition the same page again: records 1 to 15, not 16 and 17.
expect_row 6 "$(view_row 1 01-15-85 10000 "Oil change" 19.95)"
expect_row 9 "$(view_row 4 04-20-85 11800 "Brakes, front" 120.00)"
expect_row 12 "$(view_row 7 10-11-85 14200 "Battery" 65.99)"
expect_row 20 "$(view_row 15 07-04-86 19500 "Trans. service" 110.00)"

# Paging: N, P, a jump to 7 (pages no longer on multiples of 15), N, P, P.
send n
wait_row 6 "  16"
expect_row 6 "$(view_row 16 08-22-86 20000 "Oil change" 23.00)"
expect_row 7 "$(view_row 17 09-30-86 20400 "Tire rotation" 15.00)"
expect_row 8 "$(view_row 18 "" 0 "" 0.00)"
expect_row 20 "$(view_row 30 "" 0 "" 0.00)"
send p
wait_row 6 "   1"
send j
wait_for " Enter record number to jump to -->"
wait_attrs 22 "${reverse} Enter record number to jump to -->"
send_text 7
send Enter
wait_row 6 "   7"
expect_row 6 "$(view_row 7 10-11-85 14200 "Battery" 65.99)"
expect_row 20 "$(view_row 21 "" 0 "" 0.00)"
expect_row 22 "Press letter for desired function ..."
send n
wait_row 6 "  22"
send p
wait_row 6 "   7"
send p
wait_row 6 "   1"

# Edits: the mileage of record 3 (two presses of the space bar), the service of record 4
# (three presses, a whole line with its comma, the key line shown), the cost of record 2
# (S at once); Y between them, N at the end.
send e
wait_for "Enter record # to edit -->"
send_text 3
send Enter
wait_for "Press space bar to highlight the field to be changed [press 'S ' to select]"
expect_row 21 "$(printf '%16s%-11s%-12s%-15s%s' "" Date Milage Service Cost)"
send Space Space
wait_attrs 21 "${reverse}Milage"
send S
wait_for "Enter new milage ..."
send_text 11100
send Enter
wait_for "Do you wish to edit another ? (press Y or N)"
send y
wait_for "Enter record # to edit -->"
send_text 4
send Enter
wait_for "Press space bar to highlight the field to be changed"
send Space Space Space
wait_attrs 21 "${reverse}Service"
send s
wait_for "Enter new item ..."
wait_row 25 "$key_line"
send_text "Brakes, front & rear"
send Enter
wait_for "Do you wish to edit another ? (press Y or N)"
expect_row 25 ""
send Y
wait_for "Enter record # to edit -->"
send_text 2
send Enter
wait_for "Press space bar to highlight the field to be changed"
send S
wait_for "Enter new cost .."
send_text 13.75
send Enter
wait_for "Do you wish to edit another ? (press Y or N)"
send n
# The last record edited is 2, so the page from record 1 comes back.
wait_row 9 "$(view_row 4 04-20-85 11800 "Brakes, front & rear" 120.00)"
expect_row 7 "$(view_row 2 02-10-85 10450 "Wipers" 13.75)"
expect_row 8 "$(view_row 3 03-07-85 11100 "Spark plugs" 45.00)"
expect_row 21 ""

# The utilities menu and every utility.
open_utilities
expect_row 5 "$(printf '║%-78s║' "$(blanks 13) 0  - Return to main program")"
expect_row 11 "$(printf '║%-78s║' "$(blanks 13) 6  - Change 'tested service ' function keys")"

# 1: Oil change four times from 10000 to 20000, every 2500 miles: due at 23000, with the
# mark at column 67. Tire rotation (3450) is not; Spark plugs, done once, never is.
menu_choice 1
wait_for "Enter current milage --->"
send_text 23000
send Enter
wait_for "Press any key to return to the utilities menu ..."
expect_row 5 "$(printf '%-28s%-14s%-14s%s' SERVICE "LAST DATE" "LAST MLGE" "AVRG.     DUE ?")"
expect_row 7 "$(printf '%-29s%-13s%-14s%-10s√' "Oil change" 08-22-86 " 20000" " 2500")"
due_row="$(row 7)"
[[ "${due_row:66:1}" == "√" ]] || fail "the due mark is not at column 67"
expect_row 11 "$(printf '%-29s%-13s%-14s%s' "Spark plugs" 03-07-85 " 11100" " 0")"
expect_row 12 "$(printf '%-29s%-13s%-14s%s' "Tire rotation" 09-30-86 " 20400" " 3450")"
for r in 8 9 10 13 14 15 16; do [[ "$(row "$r")" != *√* ]] || fail "row $r is marked due"; done
send x

# 2: every record has a mileage, so all seventeen costs.
menu_choice 2
wait_for "Press any key to return to Utilities menu ..."
expect_row 2 "$(blanks 9) CALCULATING COST"
expect_row 5 "$(blanks 9)Total cost for this vehicle is \$  737.69"
send Enter

# 3: the costs of 1985.
menu_choice 3
wait_for "( enter the last two digits of the year only - eg. 1985 = 85 )"
send_text 85
send Enter
wait_for "Calculate another years cost ? (press Y or N )"
expect_row 10 "$(blanks 24)Total cost for year \` 85  is    \$323.19"
send n

# 4: the mileage of 1985 (to the last record before 1986), then Y and 1986 (to the end).
menu_choice 4
wait_for "(enter last two digits only - ex. 1985 = 85)"
send_text 85
send Enter
wait_for "Calculate another years milage ? (press Y or N)"
expect_row 15 "$(blanks 4)Total milage for the calendar year of \` 85  =  6000"
send y
wait_gone "Total milage for the calendar year"
wait_for "(enter last two digits only - ex. 1985 = 85)"
send_text 86
send Enter
wait_for "Total milage for the calendar year of \` 86  =  4000"
send N

# 5: the printed log as the stand-in spooler receives it.
menu_choice 5
wait_for "Make sure printer is set and press any key ..."
expect_row 4 "$(blanks 9)Blue van"
[[ ! -e "$work/job" ]] || fail "printing started before the key"
send Enter
wait_for "UTILITIES MENU"
mapfile -t printed < <(stored "${log1[@]}")
expect job "$work/expected.job" "Blue van" "${printed[@]}" "${edits[@]}"
expect_bytes "$work/expected.job" "$work/job"
[[ "$(cat "$work/lp-args")" == $'-s\n-t\nTANVEL - Blue van\n-o\ncpi=13\n-o\nlpi=8\n-o\npage-left=36\n-o\npage-right=36\n-o\npage-top=36\n-o\npage-bottom=36' ]] ||
  fail "lp was not started as 'lp -s -t \"TANVEL - Blue van\" -o cpi=13 -o lpi=8 -o page-left=36 ...'"

# 6: F3 becomes ~Wheel balance, saved at once.
menu_choice 6
wait_for "Change ADD SERVICE function keys"
expect_row 3 "$(printf '%-39s%s' " 1 - Oil change" " 6 - Tire rotation")"
expect_row 7 "$(printf '%-39s%s' " 5 - Spark plugs" " 10 - Tune-up")"
send_text 3
send Enter
wait_for "Enter new string for F 3"
expect_row 13 "$(blanks 30)↑$(blanks 12)↑"
send_text "Wheel balance"
send Enter
wait_gone "14 chrtrs.max"
expect_row 5 "$(printf '%-39s%s' " 3 - ~Wheel balance" " 8 - Coolant flush")"
shipped=()
while IFS= read -r line; do line="${line%$'\r'}"; shipped+=("${line:1:${#line}-2}"); done \
  <"$prefix/share/tanvel/tanstrg.dat"
((${#shipped[@]} == 10)) || fail "the shipped presets file does not hold ten lines"
changed=("${shipped[@]}")
changed[2]="~Wheel balance"
expect presets "$work/expected.presets" "${changed[@]}"
expect_bytes "$work/expected.presets" "$data/tanstrg.dat"
send_text 0
send Enter
wait_for "UTILITIES MENU"

# 0: the first page of the same log; the changed F3 types its new text into record 18.
menu_choice 0
wait_for "J= jump to record"
wait_row 6 "   1"
key_line="1Oil ch 2Oil fi 3~Wheel 4Fuel f 5Spark  6Tire r 7Brake  8Coolan 9Trans. 0Tune-u"
log1+=("F3|~Wheel balance|21000|10-15-86|40")
add "${log1[17]}"
send n
wait_row 6 "  16"
expect_row 8 "$(view_row 18 10-15-86 21000 "~Wheel balance" 40.00)"

# X: the main screen with log 1 stamped today; the other log, a record there, X.
send x
wait_for "Press letter from list below for desired function ..."
expect_main_stamped 1 " 1" "Blue van"
expect_row 7 "$(main_row " 2" "Red car" "new log")"
select_log 2
wait_row 2 "║$(blanks 23)Red car"
log2=("Inspection|Inspection|5200|11-02-86|35")
add "${log2[0]}"
expect_row 6 "$(view_row 1 11-02-86 5200 "Inspection" 35.00)"
send X
wait_for "Press letter from list below for desired function ..."
expect_main_stamped 1 " 1" "Blue van"
expect_main_stamped 2 " 2" "Red car"

# With both logs closed, their files as the journey made them.
mapfile -t kept1 < <(stored "${log1[@]}")
expect records "$work/expected.TNVL1" "${kept1[@]}" "${edits[@]}"
expect_bytes "$work/expected.TNVL1" "$data/TNVL1.DAT"
mapfile -t kept2 < <(stored "${log2[@]}")
expect records "$work/expected.TNVL2" "${kept2[@]}"
expect_bytes "$work/expected.TNVL2" "$data/TNVL2.DAT"
matched=""
for day1 in $(days); do
  for day2 in $(days); do
    directory_of "$work/expected.directory" "$(slot " 1" "Blue van" "$day1")" "$(slot " 2" "Red car" "$day2")"
    cmp -s "$work/expected.directory" "$data/TANLIST.DAT" && matched=yes
  done
done
[[ -n "$matched" ]] || expect_bytes "$work/expected.directory" "$data/TANLIST.DAT"

# D: log 2 blanked and its record file deleted; log 1 untouched.
send d
wait_for "Enter the Log NUMBER to delete -->"
send_text 2
send Enter
wait_for "All data associated with log # 2  will be erased ... (Y or N)"
send y
wait_gone "Red car"
wait_for "Press letter from list below for desired function ..."
expect_row 7 "$(main_row " 2" "" "")"
expect_main_stamped 1 " 1" "Blue van"
expect_files "TANLIST.DAT TNVL1.DAT tanstrg.dat "
expect_bytes "$work/expected.TNVL1" "$data/TNVL1.DAT"

# I, then C: the fifteen listed slots blanked and the record files gone.
send i
wait_for ">>>  WARNING  <<<"
wait_attrs 10 $'\e\\[(0m\e\\[)?5m>>>  WARNING  <<<'
wait_for "Press 'C ' to continue - 'R ' to return to menu"
send c
wait_gone "Blue van"
wait_for "Press letter from list below for desired function ..."
for n in 1 9 10 15; do expect_row $((n + 5)) "$(main_row " $n" "" "")"; done

# Q: a cleared screen, status 0 under it, and the shell's terminal as it was.
send q
wait_for "status=0"
expect_row 1 ""
expect_row 2 "status=0"
expect_usable

expect_files "TANLIST.DAT tanstrg.dat "
blank=()
for n in $(seq 1 15); do blank+=("$(slot " $n" "" "")"); done
directory_of "$work/expected.directory" "${blank[@]}"
expect_bytes "$work/expected.directory" "$data/TANLIST.DAT"
expect_bytes "$work/expected.presets" "$data/tanstrg.dat"
echo "journey: ok"
