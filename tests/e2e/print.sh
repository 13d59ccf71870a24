#!/usr/bin/env bash
# The printed log on the real binary, with a stand-in lp first on PATH: the job it
# receives is the expected text in UTF-8; with no lp the error screen shows 68, with an
# lp that fails it shows 25; nothing the spooler writes ever reaches the screen.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
data="$work/data"
spool="$work/spool bin"
mkdir -p "$data" "$spool" "$work/empty"

cp "$TANVEL_SOURCE/data/tanstrg.dat" "$data/"
# Slot 1 holds "Blue van über" (ü is byte 129), padded with zero bytes to one block.
name=$'Blue van \x81ber'
directory_of "$data/TANLIST.DAT" "$(slot " 1" "$name" "03-07-1985")"
{
  record 12500 03-07-85 "Oil change" 23.5
  record 15020.5 12-31-85 "Tires rotated" 1234.25
} >"$data/TNVL1.DAT"

{
  printf 'VEHICLE MAINTANENCE LOG\r\n'
  printf '     Blue van \xc3\xbcber'; blanks 42; printf '\r\n\r\n\r\n'
  printf 'Rec#   Date   Milage    Service'; blanks 41; printf 'Cost\r\n'
  printf '%s ' '""""' '""""""""' '""""""' '"""""""""""""""""""""""""""""""""""""""""""""""'
  printf '"""""""""\r\n'
  printf '   1 03-07-85  12500 Oil change'; blanks 37; printf '    23.50\r\n'
  printf '   2 12-31-85  15021 Tires rotated'; blanks 34; printf '  1234.25\r\n'
} >"$work/expected"

# What a real spooler might say; none of it may show.
noise='request id is desk-7 (1 file(s))'
complaint='lp: Error - no default destination available.'
no_noise() {
  ! capture | grep -qF -e "$noise" -e "$complaint" -e 'request id' || fail "the spooler's output reached the screen"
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
[[ "$(cat "$work/args")" == "-s" ]] || fail "lp was not started as 'lp -s'"
no_noise
menu_choice 0
wait_for "Press letter for desired function"
send q
expect_exit 0

# No lp on PATH: failure 68 at the first line.
open_print_log "$work/empty"
send x
wait_for "The following error ( # 68  ) has occured. Please notify system manager..."
wait_for "Device Unavailable"
expect_exit 1 "the error screen"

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
no_noise
expect_exit 1 "the error screen"
echo "print: ok"
