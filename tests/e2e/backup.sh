#!/usr/bin/env bash
# Backup and restore on the real binary: fifteen logs back byte for byte, the README's
# cron line run as cron runs it, a restore over changed data with --force, and tampered
# archives (built here with python's tarfile) refused with nothing written.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
data="$work/data"
slots=()
for n in $(seq 1 15); do slots+=("$(slot "$(printf '%2d' "$n")" "Vehicle $n" "01-02-2026")"); done
data_folder "$data" "${slots[@]}"
for n in $(seq 1 15); do
  for k in $(seq 1 "$n"); do record $((1000 * k)) "01-0$((k % 9 + 1))-26" "Service $k of log $n" "$n.5"; done >"$data/TNVL$n.DAT"
done
printf 'Oil change: 5000 miles, 6 months\n' >"$data/intervals.txt"
cp -a "$data" "$work/original"

# run STATUS ARGS...: tanvel ARGS without a terminal, its output in $work/out and $work/err.
run() {
  local expected="$1" status=0
  shift
  "$TANVEL_BIN" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
  [[ "$status" == "$expected" ]] || fail "tanvel $* ended with $status, not $expected: $(cat "$work/err")"
}

# The round trip: the folder given before the command, an archive outside it.
run 0 -C "$data" backup -o "$work/logs.tar.gz"
[[ ! -s "$work/out" && ! -s "$work/err" ]] || fail "the backup said: $(cat "$work/out" "$work/err")"
tar -tzf "$work/logs.tar.gz" >"$work/list" || fail "tar cannot list the backup"
[[ "$(head -1 "$work/list")" == MANIFEST && "$(wc -l <"$work/list")" == 19 ]] || fail "the backup holds $(cat "$work/list")"
run 0 backup --check "$work/logs.tar.gz"
grep -q ": 18 files, each of the size and SHA-256 its manifest gives" "$work/out" || fail "--check said: $(cat "$work/out")"
run 0 restore "$work/logs.tar.gz" -C "$work/restored"
[[ "$(cat "$work/out")" == "$work/restored: 18 files restored from $work/logs.tar.gz" ]] || fail "restore said: $(cat "$work/out")"
expect_same_files "$work/original" "$work/restored" "the restored folder"
expect_same_files "$work/original" "$data" "the folder backed up"

# The README's cron line as cron runs it: by sh from the home folder with cron's own
# PATH, which lacks ~/.local/bin where the program is, \% a plain %.
line="$(grep -m1 -E '^ *0 3 \* \* \* ~/\.local/bin/tanvel ' "$TANVEL_SOURCE/README.md")" || fail "no cron line in the README"
command="$(sed -E 's/^ *([^ ]+ +){5}//; s/\\%/%/g' <<<"$line")"
mkdir -p "$work/home/backups" "$work/home/.local/bin"
ln -s "$data" "$work/home/tanvel-logs"
ln -s "$TANVEL_BIN" "$work/home/.local/bin/tanvel"
(cd "$work/home" && env -i HOME="$work/home" PATH=/usr/bin:/bin sh -c "$command") </dev/null >"$work/out" 2>&1 ||
  fail "the cron line failed: $(cat "$work/out")"
cron_archive="$work/home/backups/tanvel-$(date +%F).tar.gz"
[[ -f "$cron_archive" && ! -s "$work/out" ]] || fail "the cron line made $(ls "$work/home/backups") and said $(cat "$work/out")"
run 0 backup --check "$cron_archive"

# Over changed data: refused without --force; with it the old files go aside first.
record 99999 12-24-26 "Entered after the backup" 1 >"$data/TNVL3.DAT"
cp -a "$data" "$work/changed"
run 1 restore "$work/logs.tar.gz" -C "$data"
grep -q "the folder holds data files already" "$work/err" || fail "the restore over data said: $(cat "$work/err")"
expect_same_files "$work/changed" "$data" "a refused restore"
run 0 -C "$data" restore --force "$work/logs.tar.gz"
replaced="$data/tanvel-replaced-$(date +%F)"
grep -qxF "the 18 files it held before are in $replaced" "$work/out" || fail "restore --force said: $(cat "$work/out")"
mv "$replaced" "$work/replaced"
expect_same_files "$work/original" "$data" "the folder restored with --force"
expect_same_files "$work/changed" "$work/replaced" "the files moved aside"

# Tampered archives, each made from the honest one: refused into a new folder and with
# --force over the data alike, and nothing written anywhere.
python3 - "$work/logs.tar.gz" "$work" <<'PY'
import io, sys, tarfile
source, out = sys.argv[1], sys.argv[2]
with tarfile.open(source, "r:gz") as tar:
    members = [(m, tar.extractfile(m).read()) for m in tar.getmembers()]

def write(name, entries):
    with tarfile.open(f"{out}/{name}.tar.gz", "w:gz") as tar:
        for info, data in entries:
            tar.addfile(info, io.BytesIO(data) if data is not None else None)

def renamed(info, name):
    copy = tarfile.TarInfo(name)
    copy.size, copy.mode, copy.mtime = info.size, info.mode, info.mtime
    return copy

# One byte of log 7 changed, the manifest as it was.
changed = [(m, bytes([d[0], d[1] ^ 1]) + d[2:] if m.name == "TNVL7.DAT" else d) for m, d in members]
write("one-byte", changed)
# Log 7 to be written beside the folder.
write("dotdot", [(renamed(m, "../TNVL7.DAT") if m.name == "TNVL7.DAT" else m, d) for m, d in members])
# Log 7 a link to a file outside.
link = tarfile.TarInfo("TNVL7.DAT")
link.type, link.linkname = tarfile.SYMTYPE, "/etc/passwd"
write("link", [((link, None) if m.name == "TNVL7.DAT" else (m, d)) for m, d in members])
# A file whose name is beyond ASCII (written in UTF-8, as a pax header holds it).
write("non-ascii", members + [(renamed(members[1][0], "TNVL\u00e9.DAT"), members[1][1])])
PY
# Bytes after the gzip data, as a script appended to the archive would be.
{ cat "$work/logs.tar.gz"; printf 'echo hi\n'; } >"$work/after.tar.gz"
# A byte of the compressed stream changed, too.
cp "$work/logs.tar.gz" "$work/stream.tar.gz"
printf '\xff' | dd of="$work/stream.tar.gz" bs=1 seek=200 conv=notrunc status=none
declare -A says=(
  [one-byte]="TNVL7.DAT: its SHA-256 is not the manifest's (the file was changed or damaged); nothing restored"
  [dotdot]="../TNVL7.DAT: a path with .., which leaves the folder; nothing restored"
  [link]="TNVL7.DAT: a symbolic link; nothing restored"
  [stream]="; nothing restored"
  [non-ascii]="TNVLé.DAT: not a file TANVEL keeps; nothing restored"
  [after]="the archive has data after its end (a backup is one tar compressed with gzip, and nothing after it); nothing restored"
)
for name in one-byte dotdot link stream non-ascii after; do
  archive="$work/$name.tar.gz"
  run 1 restore "$archive" -C "$work/new-$name"
  [[ "$(cat "$work/err")" == "tanvel: $archive: "*"${says[$name]}" ]] || fail "$name: the restore said: $(cat "$work/err")"
  [[ ! -e "$work/new-$name" ]] || fail "$name: the refused restore made its folder"
  run 1 -C "$data" restore --force "$archive"
  expect_same_files "$work/original" "$data" "$name: a refused restore with --force"
  run 1 backup --check "$archive"
done
[[ ! -e "$work/TNVL7.DAT" ]] || fail "a file was written beside the folder"
echo "backup: fifteen logs round trip, cron line, --force, six tampered archives refused"
