# Helpers for the end-to-end scripts: each script gets a private tmux server with one
# 80x25 pane, sends keys to it and polls what it shows. Source it, then:
#   start_app DIR CMD [ARGS...]   run CMD in DIR as the pane's program (the pane stays
#                                 after it ends, see app_status); a second call
#                                 replaces the first
#   start_shell DIR               an interactive bash with the prompt "$ " instead
#   send KEYS...                  tmux key names (Enter, F1, C-c, ...) or text
#   send_text TEXT                TEXT literally
#   capture / capture_attrs       the pane as text / with SGR attribute sequences
#   row N                         row N of the pane as text
#   wait_for TEXT [SECONDS]       until the pane shows TEXT (fails after SECONDS, 10)
#   wait_gone TEXT [SECONDS]      until it no longer does
#   app_status [SECONDS]          waits for the pane's program to end, prints its status
#                                 (128 + n for a signal n it did not handle)
#   app_pid                       the process id of the pane's program
#   resize COLUMNS ROWS           resizes the window
#   fail MESSAGE                  prints MESSAGE and the pane (if there is one), exits 1
#   install_tree PREFIX LOG       cmake --install of the build tree into PREFIX, its
#                                 output in LOG
#   package_tree DIR LOG          cpack of the build tree: the Debian package in DIR, the
#                                 output in LOG
#   loaded_sonames PROGRAM        the sonames PROGRAM's dlopen notes declare, one a line
# Checks, each failing with a message:
#   expect_row N TEXT             row N is TEXT
#   view_row NUMBER DATE MILEAGE SERVICE COST
#                                 (no check) a record's row of the log view as shown
#   expect_exit STATUS [WHAT]     the pane's program ends with STATUS ("WHAT ended with
#                                 status N"; WHAT: the program)
#   expect_bytes EXPECTED ACTUAL [MESSAGE]
#                                 ACTUAL holds the bytes of EXPECTED, or both are dumped
#                                 (MESSAGE: "ACTUAL is not as expected")
#   expect_same_files BEFORE DIR WHAT
#                                 DIR holds the same names as BEFORE (its lock file
#                                 aside), each file with the same bytes ("WHAT: ..." on
#                                 a difference)
# The walk through the program's screens:
#   pass_notice                   at start-up: waits for the notice, presses x, waits for
#                                 the main screen
#   select_log N [KEY]            on the main screen: KEY (m) and log number N, waits until
#                                 the log's view is drawn
#   open_utilities                on the log view: u, waits for the utilities menu
#   menu_choice N                 on the utilities menu: waits for its prompt, enters N
# The shell's terminal after the program, typed at the shell's prompt:
#   expect_modes [MODE...]        stty shows MODE... set (echo, icanon and isig)
#   expect_cursor_shown [WHAT]    the pane's cursor is visible (WHAT heads the failure)
#   expect_usable [MODE...]       expect_modes, then a command typed shows and runs
# Data files, byte for byte on standard output (directory_of writes FILE):
#   data_folder DIR [SLOT...]     the data folder the scripts start from: DIR (made when
#                                 missing) with the shipped presets and, given slots,
#                                 TANLIST.DAT of them as directory_of writes it
#   blue_van_folder DIR [SLOT...] data_folder DIR with log 1, "Blue van" (last entry
#                                 03-07-1985), of two records: an oil change at 12000
#                                 miles, front tires at 15000; SLOTs from slot 2 on
#   blanks N                      N blanks
#   slot NUMBER NAME LAST         a 68-byte directory slot: number, name and last entry,
#                                 each filled out with blanks (NUMBER as stored, " 1")
#   directory_of FILE SLOT...     the slots from slot 1 on, padded with zero bytes to
#                                 whole 128-byte blocks as the program writes them
#   packed VALUE                  the four bytes of a number in the record file's format
#                                 (E2E_PACKED_PY holds the same encoding for python)
#   record MILEAGE DATE SERVICE COST
#                                 a 128-byte record as the program writes it: the numbers
#                                 packed, each followed by two blanks, bytes 67 on zero
# Folders the program's neighbours work on:
#   git_data_folder WORK ATTRIBUTES KEY
#                                 blue_van_folder WORK/data kept in git on branch main
#                                 with one commit, set up as the README says: its indented
#                                 .gitattributes lines that ATTRIBUTES (an extended regular
#                                 expression) matches whole, two of them, and its indented
#                                 `git config KEY ...` line, run there. HOME is WORK, the
#                                 build's tanvel is first on PATH, the identity a tester's;
#                                 the shell is left in WORK/data
#   tanvel_in WORK ARGS...        tanvel ARGS in WORK/data, which must end with status 0;
#                                 its output in WORK/out and WORK/err
#   year_day N                    the date N days after 2025-01-01, YYYY-MM-DD
#   driven_year WORK [DAYS SERVICE COST]
#                                 WORK/data with log 1, "Blue van", of a year of a car
#                                 driven 30 miles a day from day 0 (year_day) at 10000
#                                 miles: fuel every ten days, the oil changed on days 0
#                                 and 300, intervals.txt asking for an oil change every
#                                 5000 miles or 180 days; with DAYS ("0 180 360"), SERVICE
#                                 at COST on each of those days too, after the oil
#   two_logs_folder WORK          WORK/logs made by the commands: log 1, "Blue van", of
#                                 one record (Wiper blades), and log 2, "Red car"; the
#                                 build's tanvel linked as WORK/bin/tanvel, first on PATH
# The server is killed when the script exits. TMUX_SOCKET names it, TMUX_PANE_TARGET
# is the pane.

set -euo pipefail

TMUX_SOCKET="tanvel-$$"
TMUX_PANE_TARGET="tanvel:0.0"
E2E_TERM="${E2E_TERM:-tmux-256color}"
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset TMUX

: "${TANVEL_BUILD:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build}"
: "${TANVEL_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
: "${TANVEL_BIN:=$TANVEL_BUILD/tanvel}"

tm() { tmux -u -L "$TMUX_SOCKET" -f /dev/null "$@"; }

cleanup() { tm kill-server >/dev/null 2>&1 || true; }
trap cleanup EXIT

start_app() {
  local dir="$1"
  shift
  local command
  command="exec $(printf '%q ' "$@")"
  tm kill-session -t tanvel >/dev/null 2>&1 || true
  # The dead pane keeps its last screen; an empty message keeps it from scrolling.
  tm start-server \; set -g exit-empty off \; set -g status off \
    \; set -g remain-on-exit on \; set -g remain-on-exit-format "" \
    \; set -g default-terminal "$E2E_TERM" \; set -g history-limit 0 \
    \; new-session -d -s tanvel -x 80 -y 25 -c "$dir" "$command"
}

start_shell() {
  start_app "$1" env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i
  wait_for '$'
}

send() { tm send-keys -t "$TMUX_PANE_TARGET" "$@"; }
send_text() { tm send-keys -t "$TMUX_PANE_TARGET" -l "$1"; }
capture() { tm capture-pane -p -t "$TMUX_PANE_TARGET"; }
capture_attrs() { tm capture-pane -p -e -t "$TMUX_PANE_TARGET"; }
resize() { tm resize-window -t "$TMUX_PANE_TARGET" -x "$1" -y "$2"; }
row() { capture | sed -n "${1}p"; }
expect_row() { [[ "$(row "$1")" == "$2" ]] || fail "row $1 is not '$2'"; }
expect_bytes() {
  cmp -s "$1" "$2" && return 0
  echo "--- expected ---" >&2
  od -A d -c "$1" >&2 || true
  echo "--- actual $2 ---" >&2
  od -A d -c "$2" >&2 || true
  fail "${3:-$2 is not as expected}"
}
expect_same_files() {
  local before="$1" dir="$2" what="$3" file
  [[ "$(ls -A "$dir" | grep -vx .tanvel-lock)" == "$(ls -A "$before" | grep -vx .tanvel-lock)" ]] ||
    fail "$what: the data folder holds $(ls -A "$dir")"
  for file in "$before"/*; do
    expect_bytes "$file" "$dir/${file##*/}" "$what: ${file##*/} changed"
  done
}
view_row() { printf '%4s  %-8s  %6s  %-47s  %6s' "$@"; }
pane_value() { tm display-message -p -t "$TMUX_PANE_TARGET" "$1"; }
app_pid() { pane_value '#{pane_pid}'; }

fail() {
  echo "FAIL: $*" >&2
  if tm has-session -t tanvel 2>/dev/null; then
    echo "--- pane ---" >&2
    capture >&2 || true
    echo "------------" >&2
  fi
  exit 1
}

# Other scripts install from the same build tree at the same time; each into its own
# prefix, one at a time, since the install also rewrites the build tree's manifest. cpack
# installs too, so it takes the same turn.
install_tree() {
  flock "$TANVEL_BUILD/.install-lock" cmake --install "$TANVEL_BUILD" --prefix "$1" >"$2" 2>&1 ||
    { cat "$2" >&2; fail "cmake --install failed"; }
}

package_tree() {
  flock "$TANVEL_BUILD/.install-lock" cpack --config "$TANVEL_BUILD/CPackConfig.cmake" -G DEB \
    -B "$1" >"$2" 2>&1 || { cat "$2" >&2; fail "cpack failed"; }
}

# The notes of type 0x407c0c0a of owner FDO in the .note.dlopen section: each a JSON list
# of objects whose "soname" lists the names the program loads itself.
loaded_sonames() {
  local notes
  notes="$(mktemp)"
  objcopy -O binary --only-section=.note.dlopen "$1" "$notes"
  /usr/bin/python3 - "$notes" <<'PY'
import json, struct, sys
data = open(sys.argv[1], "rb").read()
at = 0
while at + 12 <= len(data):
    name_size, desc_size, kind = struct.unpack_from("<III", data, at)
    at += 12
    name = data[at:at + name_size].rstrip(b"\0")
    at += (name_size + 3) & ~3
    desc = data[at:at + desc_size].rstrip(b"\0")
    at += (desc_size + 3) & ~3
    if name == b"FDO" and kind == 0x407c0c0a:
        for entry in json.loads(desc):
            print("\n".join(entry["soname"]))
PY
  rm -f "$notes"
}

# Polls rather than sleeps: the pane is read every 50 ms until it shows the text. The
# scripts' greps read to the end (no -q): under pipefail a grep that quits at its first
# match can kill the writer with SIGPIPE and fail a pipeline that found what it sought.
wait_for() {
  local text="$1" seconds="${2:-10}" tries
  tries=$((seconds * 20))
  while ((tries-- > 0)); do
    capture | grep >/dev/null -F -- "$text" && return 0
    sleep 0.05
  done
  fail "the pane did not show '$text' within ${seconds}s"
}

wait_gone() {
  local text="$1" seconds="${2:-10}" tries
  tries=$((seconds * 20))
  while ((tries-- > 0)); do
    capture | grep >/dev/null -F -- "$text" || return 0
    sleep 0.05
  done
  fail "the pane still shows '$text' after ${seconds}s"
}

app_status() {
  local seconds="${1:-10}" tries status signal
  tries=$((seconds * 20))
  while ((tries-- > 0)); do
    # The pane dies when its terminal closes; the status comes once tmux reaps the child.
    if [[ "$(pane_value '#{pane_dead}')" == 1 ]]; then
      status="$(pane_value '#{pane_dead_status}')"
      signal="$(pane_value '#{pane_dead_signal}')"
      if [[ -n "$signal" ]]; then
        echo $((128 + signal))
        return 0
      elif [[ -n "$status" ]]; then
        echo "$status"
        return 0
      fi
      # tmux 3.3a now and then misses the child's SIGCHLD and never reaps it; another
      # SIGCHLD makes the server collect the status.
      kill -CHLD "$(pane_value '#{pid}')" 2>/dev/null || true
    fi
    sleep 0.05
  done
  fail "the program did not end within ${seconds}s"
}

expect_exit() {
  local status
  status="$(app_status)"
  [[ "$status" == "$1" ]] || fail "${2:-the program} ended with status $status"
}

pass_notice() {
  wait_for "press any key ..."
  send x
  wait_for "Press letter from list below for desired function ..."
}

# The command line on row 24 is the last thing the view draws.
select_log() {
  send "${2:-m}"
  wait_for "Enter the log number you wish to review or alter -->"
  send_text "$1"
  send Enter
  wait_for "J= jump to record"
}

open_utilities() {
  send u
  wait_for "UTILITIES MENU"
}

menu_choice() {
  wait_for "Enter number for desired utility function -->"
  send_text "$1"
  send Enter
}

# Each check ends its line with a mark of its own, so that an earlier answer still on the
# screen is never taken for this one.
E2E_MODE_CHECKS=0
expect_modes() {
  local modes=("$@") pattern expected mark
  ((${#modes[@]} > 0)) || modes=(echo icanon isig)
  pattern="$(IFS='|' && echo "${modes[*]}")"
  expected="$(printf '%s\n' "${modes[@]}" | sort | tr '\n' ' ')"
  mark=":modes-$((++E2E_MODE_CHECKS))"
  send_text 'stty -a | tr " " "\n" | grep -xE "'"$pattern"'" | sort | tr "\n" " "; echo '"$mark"
  send Enter
  wait_for "$expected$mark"
}

expect_cursor_shown() {
  [[ "$(pane_value '#{cursor_flag}')" == 1 ]] || fail "${1:+$1: }the cursor is still hidden"
}

expect_usable() {
  expect_modes "$@"
  send_text 'echo usable-$((6 * 7))'
  send Enter
  wait_for 'echo usable-$((6 * 7))'
  wait_for "usable-42"
}

data_folder() {
  local dir="$1"
  shift
  mkdir -p "$dir"
  cp "$TANVEL_SOURCE/data/tanstrg.dat" "$dir/"
  (($# == 0)) || directory_of "$dir/TANLIST.DAT" "$@"
}

blue_van_folder() {
  local dir="$1"
  shift
  data_folder "$dir" "$(slot " 1" "Blue van" "03-07-1985")" "$@"
  {
    record 12000 03-07-85 "Oil change" 19.95
    record 15000 1/2/86 "Tires, front" 240
  } >"$dir/TNVL1.DAT"
}

blanks() { printf "%$1s" ""; }
slot() { printf '%-3.3s%-55.55s%-10.10s' "$1" "$2" "$3"; }

directory_of() {
  local file="$1" size
  shift
  printf '%s' "$@" >"$file"
  size=$(stat -c %s "$file")
  head -c $(((size + 127) / 128 * 128 - size)) /dev/zero >>"$file"
}

# Kept as text so that a script can compute whole expected files with the same encoding:
# the single-precision bits with the sign moved below the exponent, the exponent two
# higher, and zero as four zero bytes.
E2E_PACKED_PY='
import struct

def packed(text):
    value = float(text)
    if value == 0:
        return bytes(4)
    b = struct.pack("<f", value)
    exponent = ((b[3] & 0x7F) << 1) | (b[2] >> 7)
    return bytes([b[0], b[1], (b[2] & 0x7F) | (b[3] & 0x80), exponent + 2])
'
# Each value is worked out once per shell, as printf escapes: python takes long to start.
declare -gA E2E_PACKED=()
packed() {
  if [[ -z "${E2E_PACKED[$1]:-}" ]]; then
    local print=$'\nimport sys\nprint("".join("\\\\x%02x" % b for b in packed(sys.argv[1])))'
    E2E_PACKED[$1]="$(python3 -I -S -c "$E2E_PACKED_PY$print" "$1")"
  fi
  printf "${E2E_PACKED[$1]}"
}

record() {
  packed "$1"
  printf '  %-8.8s%-47.47s' "$2" "$3"
  packed "$4"
  printf '  '
  head -c 61 /dev/zero
}

git_data_folder() {
  local work="$1" attributes="$2" key="$3" readme="$TANVEL_SOURCE/README.md" config
  blue_van_folder "$work/data"
  mkdir "$work/bin"
  ln -s "$TANVEL_BIN" "$work/bin/tanvel"
  export HOME="$work" GIT_CONFIG_NOSYSTEM=1 PATH="$work/bin:$PATH"
  export GIT_AUTHOR_NAME=Tester GIT_AUTHOR_EMAIL=tester@example.org
  export GIT_COMMITTER_NAME=Tester GIT_COMMITTER_EMAIL=tester@example.org
  # The README's lines, as a user copies them.
  { grep -E "^    $attributes\$" "$readme" || true; } | sed 's/^    //' >"$work/data/.gitattributes"
  [[ "$(wc -l <"$work/data/.gitattributes")" == 2 ]] ||
    fail "the README does not show two .gitattributes lines like '$attributes'"
  config="$(grep -m1 -E "^    git config ${key//./\\.} " "$readme" | sed 's/^    //')" ||
    fail "the README does not show the 'git config $key' line"
  cd "$work/data"
  git init -q -b main .
  eval "$config"
  git add -A
  git commit -qm "two records"
}

tanvel_in() {
  local work="$1"
  shift
  (cd "$work/data" && "$TANVEL_BIN" "$@" </dev/null >"$work/out" 2>"$work/err") ||
    fail "tanvel $* ended with $?: $(cat "$work/err")"
}

year_day() { date -u -d "2025-01-01 + $1 days" +%F; }

driven_year() {
  local work="$1" days="${2:-}" service="${3:-}" cost="${4:-}" d
  data_folder "$work/data" "$(slot " 1" "Blue van" "new log")"
  {
    echo "Date,Odometer,Description,Cost"
    for ((d = 0; d <= 360; d += 10)); do
      echo "$(year_day "$d"),$((10000 + 30 * d)),Fuel,40.00"
      case "$d" in 0 | 300) echo "$(year_day "$d"),$((10000 + 30 * d)),Oil change,39.95" ;; esac
      [[ " $days " != *" $d "* ]] || echo "$(year_day "$d"),$((10000 + 30 * d)),$service,$cost"
    done
  } >"$work/year.csv"
  tanvel_in "$work" import csv --log 1 "$work/year.csv"
  tanvel_in "$work" interval set "Oil change" --miles 5000 --days 180
}

two_logs_folder() {
  local work="$1"
  mkdir -p "$work/bin" "$work/logs"
  ln -s "$TANVEL_BIN" "$work/bin/tanvel"
  export PATH="$work/bin:$PATH"
  tanvel init "$work/logs" >/dev/null
  tanvel -C "$work/logs" log add "Blue van" >/dev/null
  tanvel -C "$work/logs" log add "Red car" >/dev/null
  tanvel -C "$work/logs" add --log 1 --date 2026-01-05 --mileage 1000 --service "Wiper blades" >/dev/null
}
