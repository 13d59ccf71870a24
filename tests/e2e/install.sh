#!/usr/bin/env bash
# The install tree: cmake --install into a private prefix gives the program, the shipped
# presets, the import's rules, the JSON schemas, the completions, the timer's examples
# and the manual page, the files installed-files.txt lists, and nothing else; the
# program runs from there (its init takes the presets installed with it, import --from
# the rules), and man renders the page without a warning.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
prefix="$work/prefix with blank"
install_tree "$prefix" "$work/install.log"

# The tree holds the files the install rules list in installed-files.txt and nothing
# else, each a copy of the file the list names; every shipped rules file and schema is
# among them.
listed="$TANVEL_BUILD/installed-files.txt"
expected="$(cut -f1 "$listed" | sed 's|^|./|' | LC_ALL=C sort | tr '\n' ' ')"
installed="$(cd "$prefix" && find . ! -type d | LC_ALL=C sort | tr '\n' ' ')"
[[ "$installed" == "$expected" ]] || fail "the install tree holds '$installed', not the listed '$expected'"
while IFS=$'\t' read -r path source; do
  [[ -z "$source" ]] || expect_bytes "$source" "$prefix/$path" "$path is not $source"
done <"$listed"
for rules in "$TANVEL_SOURCE"/data/import/*.rules; do
  expect_bytes "$rules" "$prefix/share/tanvel/import/${rules##*/}" "share/tanvel/import/${rules##*/} is not $rules"
done
for schema in "$TANVEL_SOURCE"/doc/tanvel-*.schema.json; do
  expect_bytes "$schema" "$prefix/share/tanvel/${schema##*/}" "share/tanvel/${schema##*/} is not $schema"
done
[[ -x "$prefix/bin/tanvel" ]] || fail "bin/tanvel is not executable"
expect_bytes "$TANVEL_SOURCE/data/tanstrg.dat" "$prefix/share/tanvel/tanstrg.dat" \
  "share/tanvel/tanstrg.dat is not the shipped presets file"
expect_bytes "$TANVEL_SOURCE/doc/tanvel.1" "$prefix/share/man/man1/tanvel.1" \
  "share/man/man1/tanvel.1 is not the manual page"

# The manual page says the shipped presets are ten services of 14 characters each.
lines="$(LC_ALL=C grep -c $'^"[^"]\\{14\\}"\r$' "$prefix/share/tanvel/tanstrg.dat" || true)"
size="$(stat -c %s "$prefix/share/tanvel/tanstrg.dat")"
[[ "$lines" == 10 && "$size" == 180 ]] ||
  fail "the shipped presets are not ten quoted lines of 14 characters"

# The installed program on its own, without arguments: the full-screen program needs a terminal.
# It takes the folder it starts in: one of its own, not the one parallel tests share.
status=0
(cd "$work" && exec "$prefix/bin/tanvel") </dev/null >"$work/out" 2>"$work/err" || status=$?
[[ "$status" == 4 ]] || fail "without a terminal the program ended with status $status"
grep -qF "standard input is not a terminal" "$work/err" || fail "no word of the missing terminal"
[[ ! -s "$work/out" ]] || fail "the program wrote to its output without a terminal"

# import --from finds the rules installed with the program.
"$prefix/bin/tanvel" import --list-formats >"$work/out" 2>"$work/err" || fail "--list-formats failed: $(cat "$work/err")"
grep -qxF "(tanvel import csv --from NAME; the rules are in $prefix/share/tanvel/import)" "$work/out" ||
  fail "--list-formats did not name the installed rules: $(cat "$work/out")"

# init copies in the presets installed with the program.
"$prefix/bin/tanvel" init "$work/logs" >"$work/out" 2>"$work/err" || fail "init failed: $(cat "$work/err")"
expect_bytes "$prefix/share/tanvel/tanstrg.dat" "$work/logs/tanstrg.dat" "init did not copy the installed presets"

# man -l renders the page; groff's warnings go to standard error, and man still ends with 0.
status=0
MANWIDTH=80 MANPAGER=cat PAGER=cat man --warnings -l "$prefix/share/man/man1/tanvel.1" \
  >"$work/page" 2>"$work/warnings" || status=$?
[[ "$status" == 0 ]] || fail "man ended with status $status"
[[ ! -s "$work/warnings" ]] || { cat "$work/warnings" >&2; fail "man warned about the page"; }
for heading in NAME SYNOPSIS DESCRIPTION "SCREENS AND KEYS" FILES PRINTING "EXIT STATUS" EXAMPLES; do
  grep -qx "$heading" "$work/page" || fail "the rendered page has no $heading section"
done
grep -qE '^TANVEL\(1\) +User Commands +TANVEL\(1\)$' "$work/page" || fail "the page has no title line"
echo "install: ok"
