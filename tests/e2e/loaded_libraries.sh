#!/usr/bin/env bash
# The libraries only a few commands need are loaded when those run: the program links
# none of them, declares each in a dlopen note, binds none at an ordinary start, and
# loads each for the commands that need it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

expected="libarchive.so.13 libcrypto.so.3 libpcre2-8.so.0 libz.so.1"
declared="$(loaded_sonames "$TANVEL_BIN" | sort | xargs)"
[[ "$declared" == "$expected" ]] || fail "the dlopen notes declare '$declared', not '$expected'"
linked="$(objdump -p "$TANVEL_BIN" | awk '$1 == "NEEDED" { print $2 }')"
for soname in $expected; do
  grep -qxF "$soname" <<<"$linked" && fail "the program links $soname"
done

# What the program loads itself for a command line, by soname (the dynamic loader's
# account).
opened() { LD_DEBUG=files "$TANVEL_BIN" "$@" 2>&1 >/dev/null | sed -n 's/.*file=\([^ ]*\) \[0\];  dynamically loaded by .*/\1/p'; }

blue_van_folder "$work/logs"
[[ -z "$(opened --version)" ]] || fail "tanvel --version loads $(opened --version | xargs)"
[[ -z "$(opened -C "$work/logs" export csv --log 1)" ]] || fail "export csv loads a library of its own"
[[ "$(opened -C "$work/logs" backup -o "$work/backup.tar.gz" | sort | xargs)" == "libarchive.so.13 libcrypto.so.3" ]] ||
  fail "backup loads '$(opened -C "$work/logs" backup -o "$work/b2.tar.gz" | xargs)'"
printf 'Date,Odometer,Description,Cost\r\n2024-01-05,16000,OIL,19.95\r\n' >"$work/in.csv"
printf 'date %%Date\nmileage %%Odometer\nservice %%Description\ncost %%Cost\nmap /^oil$/i to "Oil change"\n' \
  >"$work/pattern.rules"
[[ "$(opened -C "$work/logs" import csv --log 1 --dry-run --rules "$work/pattern.rules" "$work/in.csv")" == \
  "libpcre2-8.so.0" ]] || fail "an import with a pattern does not load libpcre2-8.so.0 alone"
echo "loaded libraries: ok"
