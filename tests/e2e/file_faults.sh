#!/usr/bin/env bash
# The data files when things go wrong, on the real binary, its standard error kept in a
# file: what the fixed screens cannot say stands there after the program has left the
# terminal, one line each.
#  - SIGTERM in Delete log's pause: the command finishes (records gone, slot blank) and
#    the program then ends with 143, no records left behind for the slot's next log.
#  - A write past the file-size limit (ulimit -f): error 61 on the error screen and the
#    file named on standard error, instead of the program killed by SIGXFSZ.
#  - A read-only record file (chmod 444, run as a user other than root, since root may
#    write any file): the log is viewed, the addition ends with 70.
#  - The record file replaced while a record is typed: error 53, and the typed record
#    on standard error and in tanvel-unsaved.csv, which the import takes.
#  - A FIFO as the presets file: the report under the notice at once, no hang.
#  - No presets file: its folder and the shipped copy named, also for a tree installed
#    under a prefix of its own.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
chmod 755 "$work"
data="$work/data"

fresh_folder() {
  rm -rf "$data"
  data_folder "$data" "$(slot " 1" "Blue van" "new log")" "$(slot " 2" "Red car" "new log")"
  : >"$data/TNVL1.DAT"
  for mileage in 1000 2000 3000 4000 5000 6000 7000 8000; do
    record "$mileage" 01-01-85 "Oil change" 19.95 >>"$data/TNVL1.DAT"
  done
  cp "$data/TNVL1.DAT" "$work/records.before"
  cp "$data/TANLIST.DAT" "$work/directory.before"
}

# The program in DIR with its standard error in $work/err, after the shell commands in
# SETUP (a limit), started through LAUNCHER (a change of user).
run_app() {
  local dir="$1" setup="${2:-}" launcher="${3:-}"
  : >"$work/err"
  start_app "$dir" bash -c "$setup exec $launcher \"\$0\" 2>\"\$1\"" "${program:-$TANVEL_BIN}" "$work/err"
}

expect_stderr() {
  [[ "$(cat "$work/err")" == "$1" ]] || fail "standard error holds '$(cat "$work/err")', not '$1'"
}

add_record() {
  send a
  wait_for "Enter service performed ..."
  send_text "Tires"
  send Enter
  wait_for "Enter the milage ..."
  send_text 9000
  send Enter
  wait_for "Enter date [mm-dd-yy]..."
  send_text 02-02-85
  send Enter
  wait_for "Enter cost ...?"
  send_text 40
  send Enter
}

# ---- SIGTERM in Delete log's pause
fresh_folder
run_app "$data"
pass_notice
send d
wait_for "Enter the Log NUMBER to delete -->"
send_text 1
send Enter
wait_for "will be erased ... (Y or N)"
send y
wait_for "Deleting log entry ..."
kill -TERM "$(app_pid)"
expect_exit 143 "SIGTERM in Delete log's pause"
[[ ! -e "$data/TNVL1.DAT" ]] || fail "SIGTERM in the pause left TNVL1.DAT behind"
directory_of "$work/expected" "$(slot " 1" "" "")" "$(slot " 2" "Red car" "new log")"
expect_bytes "$work/expected" "$data/TANLIST.DAT" "SIGTERM in the pause: the slot is not blank"
expect_stderr ""

# ---- a write past the file-size limit: 1 KiB holds the eight records, not a ninth
fresh_folder
run_app "$data" "ulimit -f 1;"
pass_notice
select_log 1
add_record
wait_for "The following error ( # 61  ) has occured."
expect_row 3 "Disk full in writeRecord"
expect_exit 1 "the addition past the file-size limit"
expect_stderr "tanvel: TNVL1.DAT: File too large"
expect_bytes "$work/records.before" "$data/TNVL1.DAT" "the cut-short record was not undone"
expect_bytes "$work/directory.before" "$data/TANLIST.DAT"

# ---- a read-only record file
fresh_folder
chmod 444 "$data/TNVL1.DAT"
as_user=""
if ((EUID == 0)); then
  chown -R 65534:65534 "$data"
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
run_app "$data" "" "$as_user"
pass_notice
select_log 1
[[ "$(row 13)" == "   8  01-01-85    8000  Oil change"* ]] || fail "the read-only log is not shown"
add_record
wait_for "The following error ( # 70  ) has occured."
expect_row 3 "Disk Write Protect in writeRecord"
expect_exit 1 "the addition to a read-only log"
expect_stderr "tanvel: TNVL1.DAT cannot be written: Permission denied"
expect_bytes "$work/records.before" "$data/TNVL1.DAT"
expect_bytes "$work/directory.before" "$data/TANLIST.DAT"

# ---- the record file replaced while a record is typed (a sync tool's copy put in its
# place): the error screen, and the typed record on standard error and in
# tanvel-unsaved.csv, twice, which tanvel import csv then takes as it stands
fresh_folder
for round in 1 2; do
  run_app "$data"
  pass_notice
  select_log 1
  send a
  wait_for "Enter service performed ..."
  send_text "Oil change"
  send Enter
  send_text 155210
  send Enter
  wait_for "Enter date [mm-dd-yy]..."
  send_text 01-02-2027
  send Enter
  wait_for "Enter cost ...?"
  cp "$work/records.before" "$data/.sync-copy"
  mv "$data/.sync-copy" "$data/TNVL1.DAT"
  send_text 64.99
  send Enter
  wait_for "The following error ( # 53  ) has occured."
  expect_row 3 "File not found in writeRecord"
  expect_exit 1 "the addition to a replaced record file"
  expect_stderr "tanvel: TNVL1.DAT was removed or replaced by another program while TANVEL had it open
tanvel: not saved, the record file was replaced: 2027-01-02,155210,Oil change,,64.99,9,01-02-27
tanvel: the record is kept in $data/tanvel-unsaved.csv; tanvel import csv --log 1 $data/tanvel-unsaved.csv adds it"
done
printf 'Date,Odometer,Description,Notes,Cost,Record,Stored date\r\n' >"$work/unsaved.expected"
printf '2027-01-02,155210,Oil change,,64.99,9,01-02-27\r\n' >>"$work/unsaved.expected"
printf '2027-01-02,155210,Oil change,,64.99,9,01-02-27\r\n' >>"$work/unsaved.expected"
expect_bytes "$work/unsaved.expected" "$data/tanvel-unsaved.csv" "tanvel-unsaved.csv is not the header and two rows"
expect_bytes "$work/records.before" "$data/TNVL1.DAT" "the replaced record file changed"
expect_bytes "$work/directory.before" "$data/TANLIST.DAT"
"$TANVEL_BIN" import csv -C "$data" --log 1 --allow-duplicates "$data/tanvel-unsaved.csv" >"$work/import.out" 2>&1 ||
  fail "tanvel import csv did not take tanvel-unsaved.csv: $(cat "$work/import.out")"
{
  cat "$work/records.before"
  record 155210 01-02-27 "Oil change" 64.99
  record 155210 01-02-27 "Oil change" 64.99
} >"$work/records.imported"
expect_bytes "$work/records.imported" "$data/TNVL1.DAT" "the import did not add the two unsaved records"

# ---- a FIFO as the presets file
fresh_folder
rm "$data/tanstrg.dat"
mkfifo "$data/tanstrg.dat"
run_app "$data"
wait_for "press any key ..."
send x
wait_for "Bad file name in loadPresets"
expect_row 17 "Bad file name in loadPresets"
expect_exit 2 "a FIFO as the presets file"
expect_stderr "tanvel: tanstrg.dat is a FIFO, not a regular file"

# ---- no presets file
fresh_folder
rm "$data/tanstrg.dat"
run_app "$data"
wait_for "press any key ..."
send x
wait_for "File not found in loadPresets"
expect_exit 2 "no presets file"
grep -qx "tanvel: the presets file tanstrg.dat is not in $data; a copy of the shipped one is /.*/share/tanvel/tanstrg.dat (tanvel init $data copies it in)" \
  "$work/err" || fail "standard error holds '$(cat "$work/err")'"
[[ "$(wc -l <"$work/err")" == 1 ]] || fail "more than one line on standard error"

# Installed under a prefix of its own, the program names the copy installed with it.
install_tree "$work/prefix" "$work/install.log"
program="$work/prefix/bin/tanvel" run_app "$data"
wait_for "press any key ..."
send x
expect_exit 2 "the installed program without a presets file"
expect_stderr "tanvel: the presets file tanstrg.dat is not in $data; a copy of the shipped one is $work/prefix/share/tanvel/tanstrg.dat (tanvel init $data copies it in)"

echo "file_faults: ok"
