#!/usr/bin/env bash
# The command line of the real binary: usage and statuses, every JSON document against
# its schema, tanvel init and the full-screen program started with -C FOLDER, and an
# import refused while the full-screen program holds the data folder (two real
# processes), then taken once it has ended.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
data="$work/data"
blue_van_folder "$data" "$(slot " 2" "Red car" "new log")"

# run STATUS ARGS...: runs tanvel ARGS without a terminal; its output in $work/out and
# $work/err, and a failure unless it ends with STATUS.
run() {
  local expected="$1" status=0
  shift
  "$TANVEL_BIN" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
  [[ "$status" == "$expected" ]] || fail "tanvel $* ended with $status, not $expected: $(cat "$work/err")"
}

run 0 --help
grep -q '^Usage: tanvel \[OPTIONS\] \[SUBCOMMAND\]$' "$work/out" || fail "--help printed no usage"
[[ ! -s "$work/err" ]] || fail "--help wrote to standard error"
run 0 import csv --help
grep -q '^Usage: tanvel import csv \[OPTIONS\] FILE$' "$work/out" || fail "import csv --help printed no usage"
run 0 --version
[[ "$(cat "$work/out")" == "tanvel 1.0.0" ]] || fail "--version printed $(cat "$work/out")"
run 2 --frob
[[ "$(wc -l <"$work/err")" == 1 ]] && grep -q -- "--frob" "$work/err" || fail "--frob: $(cat "$work/err")"
# No arguments is still the full-screen program, which needs a terminal. It takes the
# folder it starts in, so it starts in one of its own, not one a parallel test shares.
pushd "$work" >/dev/null
run 4
popd >/dev/null

# Every JSON document is what its schema describes; the definitions the schemas share
# say the same in each.
run 0 export json -C "$data" -o "$work/export.json"
run 0 due --log 1 --mileage 16000 -C "$data" --json
cp "$work/out" "$work/due.json"
run 0 due --log 1 --mileage 1 --only-due -C "$data" --json
cp "$work/out" "$work/due-none.json"
run 0 summary --log 1 -C "$data" --json
cp "$work/out" "$work/summary.json"
run 0 summary --log 1 --year 1985 -C "$data" --json
cp "$work/out" "$work/summary-year.json"
run 0 forecast --log 1 --today 1986-06-01 -C "$data" --json
cp "$work/out" "$work/forecast.json"
printf '1 1 1985-03-07 12000 10 gal full price 1.999 grade Regular\n1 2 1986-01-02 15000 100 L full missed\n' >"$data/fuel.txt"
run 0 fuel economy --log 1 -C "$data" --json
cp "$work/out" "$work/economy.json"
printf '1 1 1985-03-07 12000 10 gal full\n1 2 1986-01-02 15000 100 gal partial\n1 2 1986-01-02 15000 100 gal full\n' >"$data/fuel.txt"
run 0 fuel economy --log 1 -C "$data" --json
cp "$work/out" "$work/economy-tank.json"
rm "$data/fuel.txt"
run 0 log list -C "$data" --json
cp "$work/out" "$work/logs.json"
# The same documents of a log kept in km and euros, with an interval in miles converted.
run 0 log set 1 --distance km --volume L --currency EUR -C "$data"
printf 'Oil change: 5000 miles, 1 year\n' >"$data/intervals.txt"
run 0 export json -C "$data" -o "$work/export-km.json"
run 0 due --log 1 --mileage 16000 -C "$data" --json
cp "$work/out" "$work/due-km.json"
run 0 summary --log 1 --year 1985 -C "$data" --json
cp "$work/out" "$work/summary-km.json"
run 0 forecast --log 1 --today 1986-06-01 -C "$data" --json
cp "$work/out" "$work/forecast-km.json"
run 0 log list -C "$data" --json
cp "$work/out" "$work/logs-km.json"
grep -q '"mileageIntervalConvertedFrom": {' "$work/forecast-km.json" || fail "the forecast does not say the interval was converted"
rm "$data/units.txt" "$data/intervals.txt"
/usr/bin/python3 - "$TANVEL_SOURCE/doc" "$work" <<'PY' || fail "a JSON document does not match its schema"
import json, sys
import jsonschema
folder, work = sys.argv[1], sys.argv[2]
shared = {}
for kind, documents in (("export", ["export", "export-km"]), ("due", ["due", "due-none", "due-km"]),
                        ("summary", ["summary", "summary-year", "summary-km"]), ("forecast", ["forecast", "forecast-km"]),
                        ("logs", ["logs", "logs-km"]), ("economy", ["economy", "economy-tank"])):
    schema = json.load(open(f"{folder}/tanvel-{kind}.schema.json"))
    jsonschema.Draft202012Validator.check_schema(schema)
    for name in documents:
        document = json.load(open(f"{work}/{name}.json"))
        jsonschema.Draft202012Validator(schema).validate(document)
        assert list(document)[:3] == ["format", "version", "units"], (name, list(document)[:3])
        if name.endswith("-km") and kind != "export" and kind != "logs":
            assert document["units"] == {"distance": "km", "volume": "L", "currency": "\u20ac"}, (name, document["units"])
    for key, definition in schema["$defs"].items():
        if shared.setdefault(key, definition) != definition:
            sys.exit(f"$defs/{key} of tanvel-{kind}.schema.json differs from another schema's")
PY

# tanvel init: a folder of its own, made with the shipped presets, and left alone the
# second time; the screens start on it with -C alone, the folder lock and all.
run 0 init "$work/new/logs"
[[ "$(cat "$work/out")" == "made the data folder $work/new/logs, with the shipped presets tanstrg.dat; start TANVEL there with: tanvel -C $work/new/logs" ]] ||
  fail "init said: $(cat "$work/out")"
expect_bytes "$TANVEL_SOURCE/data/tanstrg.dat" "$work/new/logs/tanstrg.dat" "init did not copy the shipped presets"
run 0 init "$work/new/logs"
grep -q "holds a presets file (tanstrg.dat): left as it is" "$work/out" || fail "init again said: $(cat "$work/out")"
start_app "$work" "$TANVEL_BIN" -C "$work/new/logs"
pass_notice
: >"$work/empty.csv"
run 1 import csv --log 1 -C "$work/new/logs" "$work/empty.csv"
grep -q "is in use by another TANVEL" "$work/err" || fail "the screens on -C FOLDER do not hold its lock: $(cat "$work/err")"
send q
expect_exit 0
[[ -e "$work/new/logs/TANLIST.DAT" && ! -e "$work/TANLIST.DAT" ]] || fail "the screens did not work in the folder -C named"
# The missing-presets line names the command that mends it.
mkdir "$work/bare"
start_app "$work" sh -c 'exec "$0" -C "$1" 2>"$2"' "$TANVEL_BIN" "$work/bare" "$work/bare.err"
wait_for "press any key ..."
send x
expect_exit 2 "the screens without a presets file"
grep -q "(tanvel init $work/bare copies it in)\$" "$work/bare.err" || fail "standard error says: $(cat "$work/bare.err")"

# An import while the program has the folder open is refused, and writes nothing.
run 0 export csv --log 1 -C "$data" -o "$work/log1.csv"
# The folder before the command, as git -C is typed.
run 0 -C "$data" export csv --log 1 -o "$work/log1-again.csv"
expect_bytes "$work/log1.csv" "$work/log1-again.csv"
cp "$data/TNVL1.DAT" "$work/records.before"
cp "$data/TANLIST.DAT" "$work/directory.before"
start_app "$data" "$TANVEL_BIN"
wait_for "press any key ..."
run 1 import csv --log 2 -C "$data" "$work/log1.csv"
[[ "$(cat "$work/err")" == "tanvel: the data folder $data is in use by another TANVEL (pid $(app_pid)); end it and import again" ]] ||
  fail "the refused import said: $(cat "$work/err")"
[[ ! -e "$data/TNVL2.DAT" ]] || fail "the refused import made log 2's record file"
expect_bytes "$work/directory.before" "$data/TANLIST.DAT"
pass_notice
send q
expect_exit 0

# Once it has ended the import goes through: log 2 holds log 1's records.
run 0 import csv --log 2 -C "$data" "$work/log1.csv"
[[ "$(cat "$work/out")" == "log 2: 2 records added (records 1 to 2)" ]] || fail "the import said: $(cat "$work/out")"
expect_bytes "$work/records.before" "$data/TNVL2.DAT"
echo "cli: ok"
