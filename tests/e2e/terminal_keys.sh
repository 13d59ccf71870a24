#!/usr/bin/env bash
# The real terminal backend in tmux: glyphs and attributes on screen, the keys tmux
# sends decoded, the notice on a small pane and the redraw after enlarging it, a
# usable terminal after a normal end and after SIGTERM, and standard output into a file
# refused.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

probe="$TANVEL_BUILD/tests/keys_probe"
[[ -x "$probe" ]] || fail "no probe at $probe"
work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT

start_shell "$work"
send_text "$probe $work/pid"
send Enter
wait_for "keys probe: q ends"

# Glyphs of code page 437 as UTF-8, in light grey on black, black on light grey, blinking.
wait_for "attr 7:   ╔═╗║╚╝√▬"
wait_for "attr 112: ╔═╗║╚╝√▬"
wait_for "attr 135: ╔═╗║╚╝√▬"
attrs="$(capture_attrs)"
grep -qE $'attr 112: \e\\[30m\e\\[47m╔═╗' <<<"$attrs" || fail "attribute 112 is not black on light grey"
grep -qE $'attr 135: \e\\[(0m\e\\[)?5m╔═╗' <<<"$attrs" || fail "attribute 135 does not blink"
grep -qE $'\e\\[37m\e\\[40mkeys probe' <<<"$attrs" || fail "attribute 7 is not light grey on black"

# Each key as the probe decoded it: character 0 and the PC scan code, or the character.
expect_key() {
  local n="$1" bytes="$2"
  wait_for "key $n: $bytes"
}
send F1;     expect_key 1 "00 3B"
send F10;    expect_key 2 "00 44"
send Left;   expect_key 3 "00 4B"
send C-End;  expect_key 4 "00 75"
send IC;     expect_key 5 "00 52"
send DC;     expect_key 6 "00 53"
send Escape; expect_key 7 "1B"
send C-c;    expect_key 8 "03"
send_text "é"; expect_key 9 "82"
send Home End PPage NPage Up C-Left C-Right C-Home
expect_key 17 "00 77"
for pair in "10 00 47" "11 00 4F" "12 00 49" "13 00 51" "14 00 48" "15 00 73" "16 00 74"; do
  read -r n bytes <<<"$pair"
  expect_key "$n" "$bytes"
done
send_text "½"; expect_key 18 "AB"
# A character code page 437 lacks types its transliteration, one key a character, and
# one with none is refused.
send_text "€"; expect_key 19 "45"; expect_key 20 "55"; expect_key 21 "52"
send_text "Š"; expect_key 22 "53"
send_text "中"; expect_key 23 "00 00"
send M-x;    expect_key 24 "00 2D"
send Enter;  expect_key 25 "0D"
send BSpace; expect_key 26 "08"

# Too small: a notice with both sizes; large enough again: the whole screen back.
resize 80 24
wait_for "TANVEL needs 80x25; this terminal is 80x24. Please enlarge it."
wait_gone "keys probe"
resize 80 25
wait_for "keys probe: q ends"
wait_gone "Please enlarge it"
wait_for "attr 112: ╔═╗║╚╝√▬"
wait_for "bottom row"

# A normal end leaves the screen as it was, the shell's prompt at the model's cursor
# (row 22) and the shell's modes back.
send q
expect_key 27 "71"
wait_for '$'
[[ "$(row 22)" == '$'* ]] || fail "the prompt is not on row 22"
capture | grep >/dev/null -F "attr 7:   ╔═╗║╚╝√▬" || fail "the probe's screen did not stay"
expect_usable echo icanon isig icrnl ixon

# SIGTERM ends it with status 143 and the terminal restored as well.
send_text "clear; $probe $work/pid; echo status=\$?"
send Enter
wait_for "keys probe: q ends"
send F2
wait_for "key 1: 00 3C"
kill -TERM "$(cat "$work/pid")"
wait_for "status=143"
expect_modes
expect_cursor_shown

# Standard output into a file would run the program blind: refused like a standard
# input that is no terminal, before anything is written or the terminal touched.
send_text "clear; cd $(printf '%q' "$work") && $(printf '%q' "$TANVEL_BIN") >screen.out; echo status=\$?"
send Enter
wait_for "status=4"
expect_row 1 "tanvel: standard output is not a terminal"
[[ ! -s "$work/screen.out" ]] || fail "the program wrote into the file"
expect_usable

echo "terminal_keys: 1 passed, 0 failed"
