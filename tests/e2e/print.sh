#!/usr/bin/env bash
# The printed log on the real binary, with a stand-in lp first on PATH: the job it
# receives is the expected text in UTF-8, stored terminal codes as glyphs, under the
# log's title, with our options and those of TANVEL_LP_OPTIONS after them; with no lp the error screen shows 68, with an
# lp that fails it shows 25 and lp's own last message on standard error once the program
# has left the screen; nothing else the spooler writes ever reaches the screen.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
data="$work/data"
spool="$work/spool bin"
mkdir -p "$spool" "$work/empty"

# Slot 1 holds "Blue van über" (ü is byte 129), padded with zero bytes to one block;
# slot 2 a name and a service with terminal codes in them.
name=$'Blue van \x81ber'
data_folder "$data" "$(slot " 1" "$name" "03-07-1985")" \
  "$(slot " 2" $'Van \e]0;owned\a' "03-07-1985")"
{
  record 12500 03-07-85 "Oil change" 23.5
  record 15020.5 12-31-85 "Tires rotated" 1234.25
} >"$data/TNVL1.DAT"
record 12500 03-07-85 $'Oil\r\n\e[2J' 23.5 >"$data/TNVL2.DAT"

{
  printf 'VEHICLE MAINTANENCE LOG\r\n'
  printf '     Blue van \xc3\xbcber'; blanks 42; printf '\r\n\r\n\r\n'
  printf 'Rec#   Date   Milage    Service'; blanks 41; printf 'Cost\r\n'
  printf '%s ' '""""' '""""""""' '""""""' '"""""""""""""""""""""""""""""""""""""""""""""""'
  printf '"""""""""\r\n'
  printf '   1 03-07-85  12500 Oil change'; blanks 37; printf '    23.50\r\n'
  printf '   2 12-31-85  15021 Tires rotated'; blanks 34; printf '  1234.25\r\n'
} >"$work/expected"
# Each of those bytes as its glyph (ESC \u2190, BEL \u2022, CR \u266a, LF \u25d9): only
# the program's own line ends are CR LF.
{
  head -n 1 "$work/expected"
  printf '     Van \u2190]0;owned\u2022'; blanks 41; printf '\r\n\r\n\r\n'
  sed -n '5,6p' "$work/expected"
  printf '   1 03-07-85  12500 Oil\u266a\u25d9\u2190[2J'; blanks 38; printf '    23.50\r\n'
} >"$work/expected-codes"

# What a real spooler might say; none of it may show.
noise='request id is desk-7 (1 file(s))'
complaint='lp: Error - no default destination available.'
no_noise() {
  ! capture | grep >/dev/null -F -e "$noise" -e "$complaint" -e 'request id' || fail "the spooler's output reached the screen"
}

# From the start-up notice to the print utility's prompt, with this PATH.
open_print_log() {
  start_app "$data" env PATH="$1" "$TANVEL_BIN"
  pass_notice
  select_log 1
  open_utilities
  menu_choice 5
  wait_for "Make sure printer is set and press any key ..."
  wait_for "Print log utility"
  [[ "$(row 4)" == "         Blue van über"* ]] || fail "row 4 does not show the log's name"
}

# A spooler that keeps the job.
cat >"$spool/lp" <<EOF
#!/bin/sh
printf '%s\n' "\$@" > '$work/args'
echo '$noise'
echo 'lp: warning: printer is idle' >&2
cat > '$work/job'
EOF
chmod +x "$spool/lp"

open_print_log "$spool:/usr/bin:/bin"
[[ ! -e "$work/job" ]] || fail "printing started before the key"
send x
wait_for "UTILITIES MENU"
expect_bytes "$work/expected" "$work/job" "the spooler did not receive the expected job"
defaults=$'-o\ncpi=13\n-o\nlpi=8\n-o\npage-left=36\n-o\npage-right=36\n-o\npage-top=36\n-o\npage-bottom=36'
[[ "$(cat "$work/args")" == $'-s\n-t\nTANVEL - Blue van \u00fcber\n'"$defaults" ]] ||
  fail "lp was not started as 'lp -s -t \"TANVEL - Blue van über\" -o cpi=13 -o lpi=8 -o page-left=36 ...'"
no_noise
menu_choice 0
wait_for "Press letter for desired function"
send q
expect_exit 0

# The codes as glyphs, in the job and in its title; the user's options after ours.
start_app "$data" env PATH="$spool:/usr/bin:/bin" TANVEL_LP_OPTIONS="-o media=A4" "$TANVEL_BIN"
pass_notice
select_log 2
open_utilities
menu_choice 5
wait_for "Make sure printer is set and press any key ..."
send x
wait_for "UTILITIES MENU"
expect_bytes "$work/expected-codes" "$work/job" "the stored codes did not reach the spooler as glyphs"
[[ "$(cat "$work/args")" == $'-s\n-t\nTANVEL - Van \u2190]0;owned\u2022\n'"$defaults"$'\n-o\nmedia=A4' ]] ||
  fail "lp was not started as 'lp -s -t \"TANVEL - Van ←]0;owned•\" -o cpi=13 ... -o media=A4'"

# No lp on PATH: failure 68 at the first line.
open_print_log "$work/empty"
send x
wait_for "The following error ( # 68  ) has occured. Please notify system manager..."
wait_for "Device Unavailable"
expect_exit 1 "the error screen"
wait_for "tanvel: printing failed: cannot run lp: No such file or directory"

# An lp that takes the job and then fails: failure 25 when the job ends.
cat >"$spool/lp" <<EOF
#!/bin/sh
cat > /dev/null
echo '$complaint' >&2
exit 1
EOF
open_print_log "$spool:/usr/bin:/bin"
send x
wait_for "The following error ( # 25  ) has occured. Please notify system manager..."
wait_for "Device Fault"
expect_exit 1 "the error screen"
# lp's last word says why, once, on standard error after the screen was left.
[[ "$(capture | grep -cF -e "$complaint")" == 1 ]] || fail "lp's message does not show exactly once"
wait_for "tanvel: printing failed: $complaint"
echo "print: ok"
