#!/usr/bin/env bash
# A real print through a CUPS spooler of this script's own: a private cupsd (its own
# folders and socket, nothing of the system's configuration touched) with a queue that
# writes PDF to a file, A4 with 36 pt margins as the user's options. The program in tmux
# prints a log of long services and five-digit costs with the real lp: the PDF has one
# text line per printed line (no line wrapped, each cost on its record's line), nothing
# past the right margin, and the log's title. Where the PDF printer's driver is there,
# a queue with its page, which has no margins of its own, and only -o page-left=36 in
# TANVEL_LP_OPTIONS: the default margins keep every line whole and off the page's
# edges. A queue that rejects jobs ends in 25 with lp's own words on standard error.
# Skipped, saying why, where the spooler's packages are missing or cupsd cannot start
# (it runs its filters as lp, so it needs root).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

skip() {
  echo "print_cups: skipped: $*"
  exit 77
}
for command in cupsd lpadmin lpoptions lp lpstat cupsreject pdftotext pdfinfo; do
  command -v "$command" >/dev/null || skip "no $command (packages cups, cups-client, poppler-utils)"
done
ppd=lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd
[[ -e /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd ]] || skip "no generic PDF driver (package cups-filters)"
((EUID == 0)) || skip "cupsd needs root to run its filters as the lp user"

work="$(mktemp -d)"
cupsd_pid=""
stop_cupsd() {
  [[ -n "$cupsd_pid" ]] || return 0
  kill "$cupsd_pid" 2>/dev/null || true
  wait "$cupsd_pid" 2>/dev/null || true
}
trap 'cleanup; stop_cupsd; rm -rf "$work"' EXIT
# The filters run as lp: they must reach the spool and write the PDF.
chmod 755 "$work"
mkdir -p "$work/etc/ppd" "$work/spool" "$work/cache" "$work/run" "$work/tmp" "$work/log" \
  "$work/out" "$work/home" "$work/data"
chmod 1777 "$work/tmp" "$work/out"

cat >"$work/etc/cupsd.conf" <<EOF
Listen $work/cups.sock
LogLevel warn
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$work/etc/cups-files.conf" <<EOF
ServerRoot $work/etc
RequestRoot $work/spool
CacheDir $work/cache
StateDir $work/run
TempDir $work/tmp
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
FileDevice Yes
EOF
cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" >"$work/log/cupsd.out" 2>&1 &
cupsd_pid=$!

# lp and its kin find this spooler and the user's options here, not the system's.
export CUPS_SERVER="$work/cups.sock" HOME="$work/home"
for _ in $(seq 100); do lpstat -r 2>/dev/null | grep >/dev/null "is running" && break; sleep 0.1; done
if ! lpstat -r 2>/dev/null | grep >/dev/null "is running"; then
  cat "$work/log/cupsd.out" "$work/log/error_log" 2>/dev/null | tail -5
  skip "cupsd did not start"
fi
lpadmin -p Page -v "file://$work/out/job.pdf" -E -m "$ppd" 2>/dev/null
lpoptions -d Page -o media=A4 -o page-left=36 -o page-right=36 -o page-top=36 -o page-bottom=36 >/dev/null
lpstat -p -d | grep >/dev/null "system default destination: Page" || fail "the queue is not the default"

data_folder "$work/data" "$(slot " 1" "Blue van" "03-07-1985")"
records=6
{
  record 12500 03-07-85 "Oil change" 23.5
  record 15020.5 12-31-85 "Tires rotated and balanced, front end aligned" 1234.25
  record 999999 01-02-86 "Brakes: pads, discs, calipers, fluid and hoses" 99999.99
  record 45010 02-14-86 "Timing belt, water pump, tensioner and idlers" 8765.43
  record 47500 06-30-86 "Clutch, flywheel and release bearing replaced" 12345.67
  record 50000 12-31-86 "Spark plugs" 0.13
} >"$work/data/TNVL1.DAT"

# From start-up to the printed log's key, with the real lp (and the words of
# TANVEL_LP_OPTIONS, none unless given).
print_log() {
  start_app "$work/data" env CUPS_SERVER="$CUPS_SERVER" HOME="$HOME" TANVEL_LP_OPTIONS="${1:-}" \
    sh -c 'exec "$0" 2>"$1"' "$TANVEL_BIN" "$work/stderr"
  pass_notice
  select_log 1
  open_utilities
  menu_choice 5
  wait_for "Make sure printer is set and press any key ..."
  send x
}

print_log
wait_for "UTILITIES MENU" 30
menu_choice 0
wait_for "Press letter for desired function"
send q
expect_exit 0
[[ ! -s "$work/stderr" ]] || fail "a print that worked said: $(cat "$work/stderr")"
for _ in $(seq 300); do
  [[ -s "$work/out/job.pdf" && -z "$(lpstat -o Page)" ]] && break
  sleep 0.1
done
[[ -s "$work/out/job.pdf" && -z "$(lpstat -o Page)" ]] || fail "the job did not come out: $(tail -3 "$work/log/error_log")"

pdfinfo "$work/out/job.pdf" >"$work/info" 2>/dev/null
grep -qx "Title: *TANVEL - Blue van" "$work/info" || fail "the job's title is not the log's: $(grep Title "$work/info")"
grep -qx "Pages: *1" "$work/info" || fail "the log does not fill one page: $(grep Pages "$work/info")"
grep -q "Page size: *595 x 842" "$work/info" || fail "the page is not A4"
# The driver's fonts carry no text, but each printed line is one positioned word box: a
# wrapped line would make more of them, and none may pass the right margin (595 - 36).
# layout PDF: the count of text lines (word boxes less than 3 pt apart in height are on
# one line; lines are 9 pt apart), and the leftmost, topmost and rightmost points of the
# text's boxes, in points from the page's top left corner.
layout() {
  pdftotext -bbox "$1" - 2>/dev/null | python3 -I -S -c '
import re, sys
boxes = [tuple(map(float, b)) for b in re.findall(r"<word xMin=\"([^\"]*)\" yMin=\"([^\"]*)\" xMax=\"([^\"]*)\"", sys.stdin.read())]
tops = sorted(y for _, y, _ in boxes)
lines = 1 + sum(1 for a, b in zip(tops, tops[1:]) if b - a >= 3)
print(lines, min(x for x, _, _ in boxes), tops[0], max(x for _, _, x in boxes))
'
}
# within LIMIT OP VALUE: a comparison of decimals.
within() { python3 -I -S -c "import sys; sys.exit(0 if $2 $3 $1 else 1)"; }
layout "$work/out/job.pdf" >"$work/layout"
read -r lines left top right <"$work/layout"
((lines == 4 + records)) || fail "the PDF has $lines text lines, not the $((4 + records)) printed: a line wrapped"
within 559.5 "$right" "<=" || fail "a line reaches x = $right, past the right margin"

# The PDF printer's page has no margins: the text would start at its corner and end at
# its right edge without ours.
cups_pdf_ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
if [[ -e "$cups_pdf_ppd" ]] && command -v ps2pdf >/dev/null; then
  # Its driver sends PostScript to the device; its own backend would make the PDF in a
  # home folder, so a file takes the PostScript here and ps2pdf does the rest.
  lpadmin -p Edge -v "file://$work/out/job.ps" -E -P "$cups_pdf_ppd" 2>/dev/null
  lpoptions -p Edge -o media=A4 >/dev/null
  lpoptions -d Edge >/dev/null
  print_log "-o page-left=36"
  wait_for "UTILITIES MENU" 30
  menu_choice 0
  wait_for "Press letter for desired function"
  send q
  expect_exit 0
  for _ in $(seq 300); do
    [[ -s "$work/out/job.ps" && -z "$(lpstat -o Edge)" ]] && break
    sleep 0.1
  done
  [[ -s "$work/out/job.ps" && -z "$(lpstat -o Edge)" ]] || fail "the job to Edge did not come out: $(tail -3 "$work/log/error_log")"
  ps2pdf "$work/out/job.ps" "$work/out/edge.pdf"
  layout "$work/out/edge.pdf" >"$work/layout"
  read -r lines left top right <"$work/layout"
  ((lines == 4 + records)) || fail "with page-left=36 alone the PDF has $lines text lines, not $((4 + records))"
  # The font's boxes reach above the half inch of the top margin, but not far.
  within 35.5 "$left" ">=" && within 27 "$top" ">=" ||
    fail "with page-left=36 alone the text starts at ($left, $top), not half an inch in"
  within 559.5 "$right" "<=" || fail "with page-left=36 alone a line reaches x = $right"
  lpoptions -d Page >/dev/null
else
  echo "print_cups: no PDF printer driver (package printer-driver-cups-pdf): its page left out"
fi

# A queue that takes no jobs: 25, and lp's own reason after the screen is left.
cupsreject Page
print_log
wait_for "The following error ( # 25  ) has occured. Please notify system manager..." 30
expect_exit 1 "the error screen"
[[ "$(cat "$work/stderr")" == 'tanvel: printing failed: lp: Destination "Page" is not accepting jobs.' ]] ||
  fail "standard error says: $(cat "$work/stderr")"
echo "print_cups: ok"
