#!/usr/bin/env bash
# tanvel chart as the real binary draws it: the blocks the locale's character set has
# (UTF-8 eighths, code page 437's whole and half blocks, Latin-1's "#", from locales of
# the test's own), colour on a terminal (a tmux pane) but not into a pipe, and none on
# the terminal either with NO_COLOR set.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[[ -e /usr/share/i18n/charmaps/IBM437.gz && -e /usr/share/i18n/charmaps/ISO-8859-1.gz ]] ||
  fail "the locale sources are needed (Debian package locales)"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
data="$work/data"
data_folder "$data" "$(slot " 1" "Blue van" "01-02-2025")"
{
  record 1000 01-05-24 "Oil change" 30
  record 2000 06-05-25 "Oil change" 60
} >"$data/TNVL1.DAT"
mkdir "$work/locale"
for charmap in IBM437 ISO-8859-1; do
  localedef -i en_US -f "$charmap" "$work/locale/en_US.$charmap" >"$work/localedef.log" 2>&1 ||
    { cat "$work/localedef.log" >&2; fail "localedef could not make en_US.$charmap"; }
done

# chart LOCALE: the chart of log 1 into a pipe, in that locale.
chart() { (cd "$data" && LOCPATH="$work/locale" LC_ALL="$1" "$TANVEL_BIN" chart --log 1 </dev/null); }
# 69 cells of bar beside "2025 " and " 60.00": 2024's 30.00 is 34 and a half of them.
blocks() { printf "$1"'%.0s' $(seq "$2"); }
expected="Cost per year, log 1
2024 $(blocks '\xe2\x96\x88' 34)"$'\xe2\x96\x8c'" 30.00
2025 $(blocks '\xe2\x96\x88' 69) 60.00"
[[ "$(chart C.UTF-8)" == "$expected" ]] || fail "in UTF-8 the chart is
$(chart C.UTF-8)"
expected="Cost per year, log 1
2024 $(blocks '\xdb' 34)"$'\xdd'" 30.00
2025 $(blocks '\xdb' 69) 60.00"
[[ "$(chart en_US.IBM437)" == "$expected" ]] || fail "in code page 437 the chart is
$(chart en_US.IBM437 | od -c | head)"
expected="Cost per year, log 1
2024 $(blocks '#' 35) 30.00
2025 $(blocks '#' 69) 60.00"
[[ "$(chart en_US.ISO-8859-1)" == "$expected" ]] || fail "in Latin-1 the chart is
$(chart en_US.ISO-8859-1)"
[[ "$(chart C)" == "$expected" ]] || fail "in the C locale the chart is
$(chart C)"
[[ "$(chart C.UTF-8)" != *$'\e'* ]] || fail "colour went into a pipe"

# On a terminal: the bars in colour, the figures not.
start_app "$data" "$TANVEL_BIN" chart --log 1
expect_exit 0 "tanvel chart"
capture_attrs | grep >/dev/null $'^2025 \e\\[36m█*\e\\[39m 60\\.00' || fail "no colour on the terminal:
$(capture_attrs | cat -v)"
start_app "$data" env NO_COLOR=1 "$TANVEL_BIN" chart --log 1
expect_exit 0 "tanvel chart"
wait_for "2025 "
[[ "$(capture_attrs)" != *$'\e['* ]] || fail "NO_COLOR=1 and still colour:
$(capture_attrs | cat -v)"
echo "chart: ok"
