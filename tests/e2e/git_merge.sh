#!/usr/bin/env bash
# A data folder kept in git with the README's merge driver: a real git merge of two
# branches that each added records takes both, ours first; a record both changed stops
# the merge at a conflict that keeps ours and names it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
command -v git >/dev/null || exit 77

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
git_data_folder "$work" '\*\.(DAT|dat) diff=tanvel merge=tanvel' merge.tanvel.driver

# Each branch adds records on its own machine.
git checkout -qb garage
record 16000 2/2/86 Wipers 9 >>TNVL1.DAT
git commit -qam "wipers"
git checkout -q main
record 17000 3/3/86 Brakes 120 >>TNVL1.DAT
git commit -qam "brakes"
git merge -q --no-edit garage >"$work/out" 2>&1 || fail "git merge of two additions failed: $(cat "$work/out")"
{
  record 12000 03-07-85 "Oil change" 19.95
  record 15000 1/2/86 "Tires, front" 240
  record 17000 3/3/86 Brakes 120
  record 16000 2/2/86 Wipers 9
} >"$work/expected"
cmp -s TNVL1.DAT "$work/expected" || fail "the merged log is not ours then theirs: $(tanvel show TNVL1.DAT)"

# Record 2 changed on both branches, differently.
git checkout -qb other
{ head -c 128 "$work/expected"; record 15000 1/2/86 "Tires, rear" 240; tail -c 256 "$work/expected"; } >TNVL1.DAT
git commit -qam "rear tires"
git checkout -q main
{ head -c 128 "$work/expected"; record 15000 1/2/86 "Tires, front" 250; tail -c 256 "$work/expected"; } >TNVL1.DAT
cp TNVL1.DAT "$work/ours"
git commit -qam "dearer tires"
status=0
git merge --no-edit other >"$work/out" 2>&1 || status=$?
cat "$work/out"
((status == 1)) || fail "git merge of a record both changed ended with $status, not 1"
grep -qF 'tanvel: TNVL1.DAT record 2: ours "Tires, front" 250.00, theirs "Tires, rear" 240.00; kept ours' "$work/out" ||
  fail "the conflict is not named"
git status --porcelain | grep >/dev/null '^UU TNVL1.DAT' || fail "git does not hold TNVL1.DAT as a conflict"
cmp -s TNVL1.DAT "$work/ours" || fail "the conflicted file does not keep ours"
echo "git merge: additions merged, conflict named"
