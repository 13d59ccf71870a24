#!/usr/bin/env bash
# A data folder kept in git, with the README's .gitattributes and textconv lines: a
# real git diff of a changed log prints the changed record's line as text.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
command -v git >/dev/null || exit 77

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
git_data_folder "$work" '\*\.(DAT|dat) diff=tanvel' diff.tanvel.textconv

# Record 2's mileage corrected, a third record added.
{
  record 12000 03-07-85 "Oil change" 19.95
  record 15100 1/2/86 "Tires, front" 240
  record 16000 2/2/86 Wipers 9
} >TNVL1.DAT
git diff --no-color TNVL1.DAT >"$work/diff" || fail "git diff failed"
echo "--- git diff ---"
cat "$work/diff"
grep -q "Binary files" "$work/diff" && fail "git diff did not go through tanvel show"
changed() { grep -qE "^[$1] +2  1/2/86 +$2  Tires, front +240$" "$work/diff" || fail "no '$1' line of record 2 at $2"; }
changed - 15000
changed + 15100
grep -qE '^\+ +3  2/2/86 +16000  Wipers +9$' "$work/diff" || fail "no '+' line of the added record"
grep -qE '^ +1  03-07-85 +12000  Oil change +19.95$' "$work/diff" || fail "record 1 is not an unchanged line"
[[ "$(grep -c '^[-+] ' "$work/diff")" == 3 ]] || fail "other lines changed"
# The directory through the same driver: its stamped slot.
directory_of TANLIST.DAT "$(slot " 1" "Blue van" "12-25-2026")"
git diff --no-color TANLIST.DAT >"$work/diff"
grep -qE '^\+ +1 +1 +Blue van +12-25-2026$' "$work/diff" || fail "no '+' line of the stamped slot: $(cat "$work/diff")"
