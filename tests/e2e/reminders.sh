#!/usr/bin/env bash
# The README's reminder recipes, run as they are written, in the environment they run in:
# a home of the test's own with the program under ~/.local/bin and a log whose services
# are long overdue.
# - each crontab line of the README (the forecast's mail, the nightly backup) through
#   /bin/sh with cron's own environment (HOME, PATH=/usr/bin:/bin, and % for \%): the
#   mail holds the overdue services, the calendar file and the backup are written;
# - the apprise line, its ntfy address swapped for apprise's json:// to a local HTTP
#   server: one notification with the overdue services, and none on a day none is;
# - the shipped systemd units pass systemd-analyze verify (the timer Persistent), and
#   the service's ExecStart, %h its home, runs to status 0.
# Skipped, saying why, where apprise or systemd-analyze is missing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

skip() {
  echo "reminders: skipped: $*"
  exit 77
}
command -v apprise >/dev/null || skip "no apprise (package apprise)"
command -v systemd-analyze >/dev/null || skip "no systemd-analyze (package systemd)"
[[ -x /usr/bin/python3 ]] || skip "no /usr/bin/python3"

work="$(mktemp -d)"
server=""
trap '[[ -z "$server" ]] || kill "$server" 2>/dev/null; cleanup; rm -rf "$work"' EXIT
home="$work/home"
mkdir -p "$home/.local/bin" "$home/backups"
ln -s "$TANVEL_BIN" "$home/.local/bin/tanvel"
data="$home/tanvel-logs"
data_folder "$data" "$(slot " 1" "Blue van" "new log")"
{
  echo "Date,Odometer,Description,Cost"
  echo "2024-01-10,40000,Oil change,40.00"
  echo "2024-07-10,45000,Oil change,40.00"
  echo "2025-01-10,50000,Oil change,40.00"
  echo "2025-02-10,51000,Fuel,50.00"
} >"$work/log.csv"
(cd "$data" && "$TANVEL_BIN" import csv --log 1 "$work/log.csv" >/dev/null) || fail "the import failed"

# as_cron COMMAND: the command as cron runs it: /bin/sh, cron's environment, \% as %.
as_cron() { env -i HOME="$home" LOGNAME=tester SHELL=/bin/sh PATH=/usr/bin:/bin /bin/sh -c "${1//\\%/%}"; }
readme="$TANVEL_SOURCE/README.md"
crontab_lines="$(grep -E '^    [0-9]+ [0-9]+ \* \* \* ~/\.local/bin/tanvel ' "$readme" | sed 's/^    //')"
[[ "$(wc -l <<<"$crontab_lines")" -ge 3 ]] || fail "the README's crontab lines are not found: $crontab_lines"
while IFS= read -r line; do
  command="$(cut -d' ' -f6- <<<"$line")"
  # The CalDAV sync's line is calendar_sync's, with a server to sync to.
  [[ "$command" != *vdirsyncer* ]] || continue
  out="$(as_cron "$command" 2>&1)" || fail "the crontab line failed under cron's environment: $line
$out"
  echo "cron: $line"
  [[ -z "$out" ]] || sed 's/^/  | /' <<<"$out"
  case "$command" in
    *"backup -o"*) ls "$home/backups"/tanvel-????-??-??.tar.gz >/dev/null 2>&1 || fail "no backup in ~/backups" ;;
    *"--only-due"*)
      grep -q '^Oil change .* overdue' <<<"$out" || fail "the cron mail does not hold the overdue oil change: $out"
      grep -q '^SUMMARY:Oil change overdue since ' "$home/volvo.ics" || fail "the calendar file is not renewed"
      ;;
  esac
done <<<"$crontab_lines"

# apprise to a local server that keeps what each POST carried.
cat >"$work/server.py" <<'PY'
import http.server, sys
class Keep(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with open(sys.argv[2], "ab") as out:
            out.write(body + b"\n")
        self.send_response(200)
        self.end_headers()
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Keep)
open(sys.argv[1], "w").write(str(server.server_port))
server.serve_forever()
PY
/usr/bin/python3 "$work/server.py" "$work/port" "$work/posts" &
server=$!
for _ in $(seq 50); do [[ -s "$work/port" ]] && break; sleep 0.1; done
[[ -s "$work/port" ]] || fail "the local HTTP server did not start"
push="$(grep -E '^    due="\$\(~/\.local/bin/tanvel ' "$readme" | sed 's/^    //')"
[[ -n "$push" ]] || fail "the README's apprise line is not found"
local_push="${push//ntfys:\/\/ntfy.sh\/TOPIC/json://127.0.0.1:$(cat "$work/port")/}"
[[ "$local_push" != "$push" ]] || fail "the apprise line names no ntfys://ntfy.sh/TOPIC: $push"
as_cron "$local_push" || fail "the apprise line failed: $local_push"
(($(wc -l <"$work/posts") == 1)) || fail "apprise posted $(wc -l <"$work/posts") times"
/usr/bin/python3 -c 'import json, sys
post = json.loads(open(sys.argv[1]).readline())
assert post["title"] == "Car service due", post
assert "Oil change" in post["message"] and "overdue" in post["message"], post' "$work/posts" ||
  fail "the notification is not the due services: $(cat "$work/posts")"
echo "apprise: $(head -c 200 "$work/posts")"
# A log whose services are all ahead: no notification at all.
(cd "$data" && "$TANVEL_BIN" interval set "Oil change" --miles 900000 --years 90 >/dev/null) || fail "interval set failed"
as_cron "$local_push" || true
(($(wc -l <"$work/posts") == 1)) || fail "apprise posted on a day nothing is due"

# The systemd units: verified as shipped but for the program's path, then the service's
# command run as systemd would, %h the home.
units="$work/units"
mkdir -p "$units" "$work/run"
cp "$TANVEL_SOURCE/doc/examples/tanvel-forecast.service" "$TANVEL_SOURCE/doc/examples/tanvel-forecast.timer" "$units/"
grep -qx 'Persistent=true' "$units/tanvel-forecast.timer" || fail "the timer is not Persistent"
sed -i "s|^ExecStart=/usr/bin/tanvel |ExecStart=$TANVEL_BIN |" "$units/tanvel-forecast.service"
(cd "$units" && XDG_RUNTIME_DIR="$work/run" systemd-analyze verify --user ./tanvel-forecast.timer ./tanvel-forecast.service) \
  >"$work/verify" 2>&1 || fail "systemd-analyze verify: $(cat "$work/verify")"
exec_start="$(sed -n 's/^ExecStart=//p' "$units/tanvel-forecast.service")"
as_cron "${exec_start//%h/$home}" >/dev/null || fail "the service's command failed: $exec_start"
[[ -s "$home/tanvel-forecast.ics" ]] || fail "the service wrote no calendar file"
echo "systemd: verified; ExecStart wrote ~/tanvel-forecast.ics"
echo "reminders: ok"
