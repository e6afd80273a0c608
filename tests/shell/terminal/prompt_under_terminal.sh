#!/usr/bin/env bash
# Drives the prompt of tavo-shell under a real terminal (a tmux pane) as a
# person would: Ctrl-C on a half-typed line and on a running evaluation,
# continuation lines, completion, a very long completion candidate, Ctrl-D,
# and the history kept between runs.
# Usage: prompt_under_terminal.sh TAVO_SHELL
set -euo pipefail
shell="$1"
work="$(mktemp -d)"
socket="tavo-prompt-test-$$"
tmux_() { tmux -L "$socket" "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $1" >&2
  echo "--- screen ---" >&2
  tmux_ capture-pane -p -S - -t prompt >&2 || true
  exit 1
}

screen() { tmux_ capture-pane -p -J -S - -t prompt; }

# Waits until the screen shows `text` (a fixed string) at least `count` times.
wait_for() {
  local text="$1" count="${2:-1}"
  for _ in $(seq 1 150); do
    if (($(screen | grep -cF -- "$text" || true) >= count)); then
      return 0
    fi
    sleep 0.1
  done
  fail "the screen never showed '$text' ($count times)"
}

# Runs the shell in a fresh pane; its exit status lands in $work/status.
start() {
  rm -f "$work/status"
  tmux_ kill-session -t prompt 2>/dev/null || true
  tmux_ new-session -d -s prompt -x 160 -y 50 \
    "env $1 '$shell' 2>&1; echo \$? >'$work/status'; sleep 60"
  wait_for "tavo>"
}

send() { tmux_ send-keys -t prompt "$@"; }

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
send 'Long.xx' Tab Tab
sleep 0.5
send C-u '"still" + " alive"' Enter
wait_for "still alive"

# Ctrl-D ends the shell with status 0.
send C-d
for _ in $(seq 1 100); do [[ -f $work/status ]] && break; sleep 0.1; done
[[ -f $work/status ]] || fail "Ctrl-D did not end the shell"
[[ $(cat "$work/status") == 0 ]] || fail "Ctrl-D ended with status $(cat "$work/status")"

# The history is kept, and the next run recalls it.
grep -qF 'twice(50)' "$work/state/tavo-shell/history" || fail "no history in \$XDG_STATE_HOME"
start "XDG_STATE_HOME='$work/state'"
send Up
wait_for 'tavo> "still" + " alive"'
send C-u C-d

# Without XDG_STATE_HOME the history goes to ~/.local/state.
mkdir -p "$work/home"
start "-u XDG_STATE_HOME HOME='$work/home'"
send '"home"+"less"' Enter
wait_for "homeless"
send C-d
for _ in $(seq 1 100); do [[ -f $work/status ]] && break; sleep 0.1; done
grep -qF '"home"+"less"' "$work/home/.local/state/tavo-shell/history" ||
  fail "no history in ~/.local/state"
echo "the prompt behaves under a terminal"
