#!/usr/bin/env bash
# The forecast's calendar file synced into a CalDAV calendar, as the README's recipe does
# it: vdirsyncer with the file as a singlefile storage and a Radicale of the test's own
# on 127.0.0.1 (no authentication, its storage in the test's folder) as the caldav one.
# Synced once, a new oil change added, the file made again and synced again: the
# calendar holds one oil change event, the same UID, moved to its new day.
# Skipped, saying why, where radicale, vdirsyncer or curl is missing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

skip() {
  echo "calendar_sync: skipped: $*"
  exit 77
}
for command in radicale vdirsyncer curl; do
  command -v "$command" >/dev/null || skip "no $command (packages radicale, vdirsyncer, curl)"
done
[[ -x /usr/bin/python3 ]] || skip "no /usr/bin/python3"

work="$(mktemp -d)"
server=""
trap '[[ -z "$server" ]] || kill "$server" 2>/dev/null; cleanup; rm -rf "$work"' EXIT
driven_year "$work"

# A free port, then Radicale on it.
port="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
cat >"$work/radicale.conf" <<EOF
[server]
hosts = 127.0.0.1:$port
[auth]
type = none
[storage]
filesystem_folder = $work/collections
[logging]
level = warning
EOF
radicale --config "$work/radicale.conf" >"$work/radicale.log" 2>&1 &
server=$!
url="http://127.0.0.1:$port/ann/car/"
for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.1; done
curl -s -f -u ann:x -X MKCALENDAR "$url" >/dev/null || fail "no calendar made in Radicale: $(cat "$work/radicale.log")"

# The README's configuration, with this file and this calendar.
mkdir -p "$work/vdirsyncer"
sed -n '/^    \[general\]$/,/^    password.fetch/p' "$TANVEL_SOURCE/README.md" | sed 's/^    //' |
  sed -e "s|~/.local/share/vdirsyncer/status/|$work/status/|" -e "s|~/volvo.ics|$work/volvo.ics|" \
    -e "s|https://dav.example.org/ann/car/|$url|" -e 's|^password.fetch = .*|password = "x"|' >"$work/vdirsyncer/config"
grep -q "type = \"caldav\"" "$work/vdirsyncer/config" || fail "the README's vdirsyncer configuration is not found"
sync() { vdirsyncer -c "$work/vdirsyncer/config" "$@" >>"$work/vdirsyncer.log" 2>&1 || fail "vdirsyncer $* failed: $(tail -5 "$work/vdirsyncer.log")"; }

# events: "UID DTSTART SUMMARY" of each event the calendar holds, through CalDAV.
events() {
  curl -s -f -u ann:x -X REPORT -H 'Depth: 1' -H 'Content-Type: application/xml' --data \
    '<c:calendar-query xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav"><d:prop><c:calendar-data/></d:prop><c:filter><c:comp-filter name="VCALENDAR"/></c:filter></c:calendar-query>' \
    "$url" | /usr/bin/python3 -c '
import html, re, sys
for data in re.findall(r"<C:calendar-data[^>]*>(.*?)</C:calendar-data>", sys.stdin.read(), re.S | re.I):
    text = html.unescape(data).replace("\r\n ", "").replace("\r\n", "\n")
    field = lambda name: re.search("^" + name + r"[;:](?:VALUE=DATE:)?(.*)$", text, re.M).group(1)
    for event in text.split("BEGIN:VEVENT")[1:]:
        text = event
        print(field("UID"), field("DTSTART"), field("SUMMARY"))
' | sort
}

tanvel_in "$work" forecast --log 1 --today "$(year_day 370)" --ics "$work/volvo.ics"
sync discover car
sync sync car
first="$(events)"
[[ "$first" == *" 20260412 Oil change due — Blue van" ]] || fail "after the first sync the calendar holds:
$first"
(($(wc -l <<<"$first") == 1)) || fail "after the first sync: $first"
echo "after the first sync: $first"

printf 'Date,Odometer,Description,Cost\n%s,21250,oil change,41.95\n' "$(year_day 375)" >"$work/oil.csv"
tanvel_in "$work" import csv --log 1 "$work/oil.csv"
tanvel_in "$work" forecast --log 1 --today "$(year_day 376)" --ics "$work/volvo.ics"
sync sync car
second="$(events)"
echo "after the second sync: $second"
(($(wc -l <<<"$second") == 1)) || fail "after the second sync the calendar holds:
$second"
[[ "${second%% *}" == "${first%% *}" ]] || fail "the event's UID changed: $first / $second"
[[ "$second" == *" 20260626 Oil change due — Blue van" ]] || fail "the event did not move: $second"
echo "calendar_sync: ok"
