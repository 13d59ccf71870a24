#!/usr/bin/env bash
# The forecast's calendar file in real calendar software: a year of a car driven 30
# miles a day (a fill-up every ten days), the oil changed on days 0 and 300 with
# intervals.txt asking for 5000 miles or 180 days, the tires rotated every 180 days.
# The days are worked out by hand below, not by the program:
# - python3-icalendar reads every event back: its day, the next day as its end, its
#   alarms at 09:00 a week before and on the day (09:00 of the file's day when overdue);
# - khal imports the file into a calendar of the test's own and lists the events on
#   those days;
# - after a new oil change is added the next file moves that event (the same UID):
#   khal lists one oil change, on its new day, beside the unmoved tire rotation;
# - a file made today, long after the log's last record, moves both to today, overdue:
#   khal lists them today.
# Skipped, saying why, where khal or python3-icalendar is missing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

skip() {
  echo "forecast_calendar: skipped: $*"
  exit 77
}
command -v khal >/dev/null || skip "no khal (package khal)"
/usr/bin/python3 -c 'import icalendar' 2>/dev/null || skip "no python3-icalendar for /usr/bin/python3"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
driven_year "$work" "0 180 360" "TIRE ROTATION" 25.00
# Day 370 the odometer reads about 21100. The oil: 24000 is 2900 miles on, reached on
# day 466 (2026-04-12), before day 480 by time. The tires: every 5400 miles and 180
# days, learned, both on day 540 (2026-06-25).
tanvel_in "$work" forecast --log 1 --today "$(year_day 370)" --ics "$work/first.ics"
grep -Eq '^Oil change +2025-10-28, 19000 mi +5000 mi, 180 days +24000 +2026-04-12 +mileage +ok$' "$work/out" ||
  fail "the forecast table is not as worked out: $(cat "$work/out")"

# read_back FILE "SUMMARY DAY" ...: the file's events are exactly these.
read_back() {
  local file="$1"
  shift
  /usr/bin/python3 - "$file" "$@" <<'PY' || fail "python3-icalendar read $file otherwise"
import datetime, sys
import icalendar
calendar = icalendar.Calendar.from_ical(open(sys.argv[1], "rb").read())
found = []
for event in calendar.walk("VEVENT"):
    start, end = event.decoded("DTSTART"), event.decoded("DTEND")
    assert type(start) is datetime.date and end == start + datetime.timedelta(days=1), (start, end)
    # Each alarm at the moment it rings: the day's midnight and its trigger.
    midnight = datetime.datetime.combine(start, datetime.time())
    rings = [midnight + alarm.decoded("TRIGGER") for alarm in event.walk("VALARM")]
    nine = midnight.replace(hour=9)
    now = " overdue" in str(event["SUMMARY"]) or " due today" in str(event["SUMMARY"])
    expected_rings = [nine] if now else [nine - datetime.timedelta(days=7), nine]
    assert rings == expected_rings, (event["SUMMARY"], rings)
    found.append(f"{event['SUMMARY']} {start.isoformat()}")
expected = sys.argv[2:]
if sorted(found) != sorted(expected):
    sys.exit(f"events {sorted(found)}, expected {sorted(expected)}")
PY
}
read_back "$work/first.ics" "Oil change due — Blue van 2026-04-12" "Tire rotation due — Blue van 2026-06-25"

# khal with a configuration and a calendar of the test's own.
khal_home="$work/khal"
mkdir -p "$khal_home/config/khal" "$khal_home/calendar" "$khal_home/data"
cat >"$khal_home/config/khal/config" <<EOF
[calendars]
[[van]]
path = $khal_home/calendar
type = calendar
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
[default]
default_calendar = van
EOF
calendar() {
  HOME="$khal_home" XDG_CONFIG_HOME="$khal_home/config" XDG_DATA_HOME="$khal_home/data" khal "$@"
}
listed() { calendar list --format "{start-date} {title}" --day-format "" 2026-01-01 2026-12-31 2>>"$work/khal.err"; }
calendar import --batch -a van "$work/first.ics" >>"$work/khal.log" 2>&1 || fail "khal import failed: $(cat "$work/khal.log")"
expected="2026-04-12 Oil change due — Blue van
2026-06-25 Tire rotation due — Blue van"
[[ "$(listed)" == "$expected" ]] || fail "khal lists after the first file:
$(listed)"
echo "khal after the first file:"
listed | sed 's/^/  /'

# The oil changed again on day 375 at 21250: 26250 is due, 4970 miles after day 376's
# 21280, on day 541 (2026-06-26); by time day 555. The tires keep their day.
printf 'Date,Odometer,Description,Cost\n%s,21250,oil change,41.95\n' "$(year_day 375)" >"$work/oil.csv"
tanvel_in "$work" import csv --log 1 "$work/oil.csv"
tanvel_in "$work" forecast --log 1 --today "$(year_day 376)" --ics "$work/second.ics"
read_back "$work/second.ics" "Oil change due — Blue van 2026-06-26" "Tire rotation due — Blue van 2026-06-25"
uid() { grep -A1 '^BEGIN:VEVENT' "$1" | sed -n 's/^UID://p' | tr -d '\r' | sort; }
[[ "$(uid "$work/first.ics")" == "$(uid "$work/second.ics")" ]] || fail "the second file's events have other UIDs"
calendar import --batch -a van "$work/second.ics" >>"$work/khal.log" 2>&1 || fail "khal import failed: $(cat "$work/khal.log")"
expected="2026-06-25 Tire rotation due — Blue van
2026-06-26 Oil change due — Blue van"
[[ "$(listed)" == "$expected" ]] || fail "khal lists after the second file:
$(listed)"
(($(find "$khal_home/calendar" -name '*.ics' | wc -l) == 2)) || fail "the calendar holds $(ls "$khal_home/calendar")"
echo "khal after the second file:"
listed | sed 's/^/  /'

# Today, over a year after the log's last record: both overdue, both on today's date.
tanvel_in "$work" forecast --log 1 --ics "$work/today.ics"
today="$(date +%F)"
read_back "$work/today.ics" "Oil change overdue since 2026-06-26 — Blue van $today" \
  "Tire rotation overdue since 2026-06-25 — Blue van $today"
calendar import --batch -a van "$work/today.ics" >>"$work/khal.log" 2>&1 || fail "khal import failed: $(cat "$work/khal.log")"
expected="$today Oil change overdue since 2026-06-26 — Blue van
$today Tire rotation overdue since 2026-06-25 — Blue van"
now_listed="$(calendar list --format "{start-date} {title}" --day-format "" today 30d 2>>"$work/khal.err")"
[[ "$now_listed" == "$expected" ]] || fail "khal list today 30d lists:
$now_listed"
echo "khal list today 30d after today's file:"
printf '%s\n' "$now_listed" | sed 's/^/  /'
echo "forecast_calendar: ok"
