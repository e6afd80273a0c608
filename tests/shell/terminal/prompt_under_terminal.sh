#!/usr/bin/env bash
# Drives the prompt of tavo-shell under a real terminal (a tmux pane) as a
# person would: Ctrl-C on a half-typed line and on a running evaluation,
# continuation lines, completion, a very long completion candidate, Ctrl-D,
# and the history kept between runs.
# Usage: prompt_under_terminal.sh TAVO_SHELL
#
# Nothing here depends on timing. The tmux server is private to this run
# (its own socket) and holds an idle session from the first command to the
# last, so that it never exits half-way: a server whose last session ends
# shuts down, and a command sent to it then fails. No session is killed
# before the end. Every wait is on something the screen or a file shows,
# with a deadline far beyond what a loaded machine needs.
set -euo pipefail
shell="$1"
work="$(mktemp -d)"
socket="tavo-prompt-test-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
socket_path=""
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  [[ -z $socket_path ]] || rm -f "$socket_path"
  rm -rf "$work"
}
trap cleanup EXIT

# Panes run until this script ends, however it ends: then the server has no
# session left and goes too.
until_test_ends="exec tail --pid=$$ -f /dev/null"
tmux_ new-session -d -s idle -x 20 -y 5 "$until_test_ends"
socket_path="$(tmux_ display-message -p -t idle '#{socket_path}')"

pane=""  # the session of the shell's current run
runs=0

fail() {
  echo "FAILED: $1" >&2
  echo "--- screen ---" >&2
  tmux_ capture-pane -p -S - -t "$pane" >&2 || true
  exit 1
}

screen() { tmux_ capture-pane -p -J -S - -t "$pane"; }

# Waits until the command succeeds, for at most `deadline` seconds.
deadline=60  # below the test's own time limit, so that a fault shows its screen
wait_until() {
  local description="$1"
  shift
  local end=$((SECONDS + deadline))
  until "$@"; do
    ((SECONDS < end)) || fail "$description"
    sleep 0.05  # the interval between looks, not a wait for anything
  done
}

shows() { (($(screen | grep -cF -- "$1" || true) >= $2)); }

# Waits until the screen shows `text` (a fixed string) at least `count` times.
wait_for() {
  local text="$1" count="${2:-1}"
  wait_until "the screen never showed '$text' ($count times)" shows "$text" "$count"
}

# Runs the shell in a fresh session; its exit status lands in $status, a
# file of this run alone, whole (written beside it and moved into place).
start() {
  runs=$((runs + 1))
  pane="run$runs"
  status="$work/status$runs"
  tmux_ new-session -d -s "$pane" -x 160 -y 50 \
    "env $1 '$shell' 2>&1; echo \$? >'$status.new'; mv '$status.new' '$status'; $until_test_ends"
  wait_for "tavo>"
}

ended() { [[ -f $status ]]; }

# Ctrl-D ends the shell with status 0.
end_with_ctrl_d() {
  send C-d
  wait_until "Ctrl-D did not end the shell" ended
  [[ $(cat "$status") == 0 ]] || fail "Ctrl-D ended with status $(cat "$status")"
}

send() { tmux_ send-keys -t "$pane" "$@"; }

start "XDG_STATE_HOME='$work/state'"

# Ctrl-C drops a half-typed line, and the shell goes on.
send 'var typed = 1' C-c
wait_for "tavo>" 2  # a fresh prompt; what is typed before it shows may go too
send 'typeof typed' Enter
wait_for "undefined"

# Ctrl-C stops an evaluation, also one that catches every error.
# Ctrl-C only once the loop runs: sooner, it would clear the line instead.
send 'print("loop" + "ing"); while (true) { try { while (true) {} } catch (e) {} }' Enter
wait_for "looping"
send C-c
wait_for "Interrupted."
send '6 * 7' Enter
wait_for "42"

# A statement that stops in the middle goes on on the next line.
send 'function twice(a) {' Enter
send 'return a * 2; }' Enter
wait_for "....> return a * 2; }"
send 'twice(50)' Enter
wait_for "100"

# Completion of globals and their members, with no blank behind the name.
send 'Host.listF' Tab
wait_for "tavo> Host.listFiles"
send '("/").length > 0' Enter
wait_for 'Host.listFiles("/").length > 0'
send 'Mat' Tab
wait_for "tavo> Math"
send '.PI' Enter
wait_for "3.14159"

# A long name completes; one far longer than a line is left out, and harms
# nothing.
long="$(printf 'y%.0s' $(seq 1 240))"
send "App.addExtension([\"Mid\", \"$long\"], [\"\"], \"long\")" Enter
wait_for "Extension successfully registered!"
send 'Mid.yy' Tab
wait_for "tavo> Mid.$long"
send C-u
send 'App.addExtension(["Long", new Array(200001).join("x")], [""], "long")' Enter
wait_for "Extension successfully registered!" 2
# The keys reach the shell in order: the completion is over before C-u.
send 'Long.xx' Tab Tab
send C-u '"still" + " alive"' Enter
wait_for "still alive"

end_with_ctrl_d

# The history is kept, and the next run recalls it.
grep -qF 'twice(50)' "$work/state/tavo-shell/history" || fail "no history in \$XDG_STATE_HOME"
start "XDG_STATE_HOME='$work/state'"
send Up
wait_for 'tavo> "still" + " alive"'
send C-u
end_with_ctrl_d

# Without XDG_STATE_HOME the history goes to ~/.local/state.
mkdir -p "$work/home"
start "-u XDG_STATE_HOME HOME='$work/home'"
send '"home"+"less"' Enter
wait_for "homeless"
end_with_ctrl_d
grep -qF '"home"+"less"' "$work/home/.local/state/tavo-shell/history" ||
  fail "no history in ~/.local/state"
echo "the prompt behaves under a terminal"
