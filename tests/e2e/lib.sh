# Helpers for the end-to-end scripts: each script gets a private tmux server with one
# 80x25 pane, sends keys to it and polls what it shows. Source it, then:
#   start_app DIR CMD [ARGS...]   run CMD in DIR as the pane's program (the pane stays
#                                 after it ends, see app_status); a second call
#                                 replaces the first
#   start_shell DIR               an interactive bash with the prompt "$ " instead
#   send KEYS...                  tmux key names (Enter, F1, C-c, ...) or text
#   send_text TEXT                TEXT literally
#   capture / capture_attrs       the pane as text / with SGR attribute sequences
#   wait_for TEXT [SECONDS]       until the pane shows TEXT (fails after SECONDS, 10)
#   wait_gone TEXT [SECONDS]      until it no longer does
#   app_status [SECONDS]          waits for the pane's program to end, prints its status
#                                 (128 + n for a signal n it did not handle)
#   app_pid                       the process id of the pane's program
#   resize COLUMNS ROWS           resizes the window
#   fail MESSAGE                  prints MESSAGE and the pane, exits 1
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
pane_value() { tm display-message -p -t "$TMUX_PANE_TARGET" "$1"; }
app_pid() { pane_value '#{pane_pid}'; }

fail() {
  echo "FAIL: $*" >&2
  echo "--- pane ---" >&2
  capture >&2 || true
  echo "------------" >&2
  exit 1
}

# Polls rather than sleeps: the pane is read every 50 ms until it shows the text.
wait_for() {
  local text="$1" seconds="${2:-10}" tries
  tries=$((seconds * 20))
  while ((tries-- > 0)); do
    capture | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  fail "the pane did not show '$text' within ${seconds}s"
}

wait_gone() {
  local text="$1" seconds="${2:-10}" tries
  tries=$((seconds * 20))
  while ((tries-- > 0)); do
    capture | grep -qF -- "$text" || return 0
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
