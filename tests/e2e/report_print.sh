#!/usr/bin/env bash
# The HTML report of `tanvel report` in a real browser, headless Chromium, over a data
# folder of the test's own: three logs imported from CSV by `tanvel import csv` (records
# in date order over the years, one service of a short list each, the odometer rising),
# intervals.txt set by `tanvel interval set`:
# - the report of a 32,766-record log loads with no request besides the page and
#   nothing on the console (a page with one image is seen to make one, so the count
#   is known to work), and it passes the HTML checker; so do `report --all`'s pages;
#   it prints to PDF whole, its last record on its last page;
# - a small log's report is photographed (report-small.png);
# - a 300-record report printed to PDF on A4 and on Letter (--paper): the paper asked
#   for, on every page the vehicle and "Page n of N" in the margin and, from page 2 on,
#   the table's heading; every record on one line of one page, in order, once; both
#   charts whole on one page; no text past the paper's printable width; the forecast
#   table there. The pages become PNG with pdftoppm (report-a4-*.png,
#   report-letter-*.png) for a person to look at.
# REPORT_PRINT_KEEP=FOLDER keeps the pictures and PDFs there. Skipped, saying why,
# where chromium or poppler-utils are missing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

skip() {
  echo "report_print: skipped: $*"
  exit 77
}
for command in chromium pdftoppm pdftotext pdfinfo; do
  command -v "$command" >/dev/null || skip "no $command (packages chromium, poppler-utils)"
done
[[ -x /usr/bin/python3 ]] || skip "no /usr/bin/python3"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
keep="${REPORT_PRINT_KEEP:-$work/keep}"
mkdir -p "$keep"
here="$(dirname "${BASH_SOURCE[0]}")"

browser() {
  local flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --user-data-dir="$(mktemp -d -p "$work")")
  ((EUID == 0)) && flags+=(--no-sandbox)
  timeout 180 chromium "${flags[@]}" "$@" >>"$work/chromium.log" 2>&1 || fail "chromium $* failed (see below)
$(tail -5 "$work/chromium.log")"
}

# The request count works: one image is one request.
printf '<!DOCTYPE html><html><head><meta charset="utf-8"><title>x</title></head><body><img src="none.png" alt=""></body></html>' \
  >"$work/control.html"
out="$(/usr/bin/python3 "$here/report_load.py" "$work/control.html")" && fail "a page with an image made no request: $out"
grep -q '^request: file://.*none.png' <<<"$out" || fail "the image's request was not seen: $out"

# log N COUNT FIRST-YEAR YEARS NAME: log N of the folder, COUNT records imported over
# YEARS years from 19FIRST-YEAR.
data="$work/data"
slots=()
log() {
  local n="$1" count="$2" first="$3" years="$4"
  /usr/bin/python3 - "$count" "$first" "$years" >"$work/log$n.csv" <<'PY'
import sys
count, first, years = (int(a) for a in sys.argv[1:])
services = ["Oil and filter", "Tires rotated", "Brakes: pads & discs", "Inspection <state>", "Wiper blades",
            "Coolant flush", "Battery", "Air filter", '"Timing belt ""OEM"""', "Caf\u00e9 racer seat"]
print("Date,Odometer,Description,Cost")
for n in range(count):
    day = n * (years * 365) // max(count, 1)
    year, in_year = 1900 + first + day // 365, day % 365
    month, day_of_month = in_year // 31 + 1, min(in_year % 31, 27) + 1
    print(f"{year}-{month:02d}-{day_of_month:02d},{12000 + day * 38},{services[n % 10]},"
          f"{(n * 7919) % 40000 / 100 + 15:.2f}")
PY
  (cd "$data" && "$TANVEL_BIN" import csv --log "$n" "$work/log$n.csv" >/dev/null) || fail "the import of log $n failed"
}
data_folder "$data" "$(slot " 1" "Blue van" "new log")" "$(slot " 2" "Blue van" "new log")" \
  "$(slot " 3" "Blue van" "new log")"
log 1 32766 85 12
log 2 40 91 8
log 3 300 91 8
(cd "$data" && "$TANVEL_BIN" interval set "Oil and filter" --miles 5000 --months 6 >/dev/null) ||
  fail "interval set failed"
report() { (cd "$data" && "$TANVEL_BIN" report "$@") || fail "tanvel report $* failed"; }

report --log 1 -o "$work/big.html"
out="$(/usr/bin/python3 "$here/report_load.py" "$work/big.html")" ||
  fail "the 32,766-record report did not load alone and quietly: $out"
/usr/bin/python3 "$TANVEL_SOURCE/tests/support/html_check.py" "$work/big.html" || fail "the big report is not well formed"
grep -q '<section id="forecast">' "$work/big.html" || fail "the big report has no forecast"
# The whole log prints: a PDF with every year's table, its last record on the last page.
browser --no-pdf-header-footer --print-to-pdf="$work/big.pdf" "file://$work/big.html"
[[ -s "$work/big.pdf" ]] || fail "the 32,766-record report printed no PDF"
big_pages="$(pdfinfo "$work/big.pdf" | sed -n 's/^Pages: *//p')"
((big_pages > 500)) || fail "the 32,766-record report printed $big_pages pages"
last="$(tail -1 "$work/log1.csv" | cut -d, -f1-2 | tr , ' ')"
pdftotext -layout -f "$big_pages" -l "$big_pages" "$work/big.pdf" - | grep -Eq "^ *${last% *} +${last#* } " ||
  fail "the last page of the big report does not end with its last record ($last)"
echo "report_print: the 32,766-record report printed on $big_pages pages"

report --all -o "$work/all" >/dev/null
[[ "$(ls "$work/all")" == "$(printf 'index.html\nlog-01.html\nlog-02.html\nlog-03.html')" ]] ||
  fail "report --all wrote $(ls "$work/all")"
/usr/bin/python3 "$TANVEL_SOURCE/tests/support/html_check.py" "$work/all"/*.html || fail "report --all's pages"
out="$(/usr/bin/python3 "$here/report_load.py" "$work/all/index.html")" || fail "the index did not load quietly: $out"

report --log 2 -o "$work/small.html"
browser --hide-scrollbars --window-size=1000,1400 --screenshot="$keep/report-small.png" "file://$work/small.html"
[[ -s "$keep/report-small.png" ]] || fail "no screenshot"

records=300
for paper in a4 letter; do
  report --log 3 --paper "$paper" -o "$work/$paper.html"
  browser --no-pdf-header-footer --print-to-pdf="$keep/report-$paper.pdf" "file://$work/$paper.html"
  pdf="$keep/report-$paper.pdf"
  [[ -s "$pdf" ]] || fail "$paper: no PDF"
  size="$(pdfinfo "$pdf" | sed -n 's/^Page size: *//p')"
  case "$paper" in
    a4) [[ "$size" == *"(A4)"* ]] || fail "a4: the paper is $size" ;;
    letter) [[ "$size" == *"(letter)"* ]] || fail "letter: the paper is $size" ;;
  esac
  width="$(awk '{print $1}' <<<"$size")"
  pages="$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')"
  ((pages >= 3)) || fail "$paper: $pages pages for $records records"

  rows="$work/$paper-rows.txt"
  : >"$rows"
  charts=0
  for ((page = 1; page <= pages; page++)); do
    text="$(pdftotext -layout -f "$page" -l "$page" "$pdf" -)"
    grep -q 'Blue van' <<<"$text" || fail "$paper page $page: no vehicle in the margin"
    grep -q "Page $page of $pages" <<<"$text" || fail "$paper page $page: no 'Page $page of $pages'"
    if ((page > 1)); then
      grep -Eq '^ *Date +Mileage +Service +Cost *$' <<<"$text" || fail "$paper page $page: no table heading"
    fi
    if grep -q 'Cost per year' <<<"$text"; then
      # Both charts with their first and last year under each.
      grep -q 'Mileage per year' <<<"$text" || fail "$paper page $page: the charts are parted"
      (($(grep -Eo '1991|1998' <<<"$text" | wc -l) >= 4)) || fail "$paper page $page: a chart lacks its years"
      charts=$((charts + 1))
    fi
    # A record's line: date, mileage, service and cost.
    { grep -E '^ *[0-9]{4}-[0-9]{2}-[0-9]{2} +[0-9]+ +.+ +[0-9]+\.[0-9]{2} *$' <<<"$text" || true; } |
      awk '{print $1, $2}' >>"$rows"
  done
  ((charts == 1)) || fail "$paper: the charts are on $charts pages"
  # The oil's row with its due day whole on one line.
  grep -Eq '^ *Oil and.* 5000 mi, 6 months +[0-9]+ +[0-9]{4}-[0-9]{2}-[0-9]{2} +mileage ' <<<"$(pdftotext -layout "$pdf" -)" ||
    fail "$paper: no forecast row for the oil"
  [[ "$(wc -l <"$rows")" -eq "$records" ]] || fail "$paper: $(wc -l <"$rows") whole record lines of $records"
  # In record order: each mileage is the one before it and more.
  awk 'NR > 1 && $2 <= last { bad = 1 } { last = $2 } END { exit bad }' "$rows" ||
    fail "$paper: the record lines are out of order"

  # Nothing past the printable width (the margins are 14 mm, 40 points).
  right="$(pdftotext -bbox "$pdf" - | grep -o 'xMax="[0-9.]*"' | tr -dc '0-9.\n' | sort -g | tail -1)"
  awk -v r="$right" -v w="$width" 'BEGIN { exit !(r <= w - 30) }' || fail "$paper: text reaches x=$right of $width"

  pdftoppm -r 50 -png "$pdf" "$keep/report-$paper"
done
echo "report_print: pictures in $keep"
