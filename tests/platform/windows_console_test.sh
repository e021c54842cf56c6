#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows executable at a real console: wine inside tmux, keys sent one by one.
# Usage: windows_console_test.sh WINE-RUNNER GOBLINS-EXE
set -u
runner=$1
exe=$2
session="goblins-windows-$$"
status_file=$(mktemp)
trap 'tmux kill-session -t "$session" 2>/dev/null; rm -f "$status_file"' EXIT

fail() {
  echo "FAIL: $1"
  echo "--- screen ---"
  tmux capture-pane -p -t "$session" 2>/dev/null
  exit 1
}

# Waits up to 30 s for the screen to show the text given.
wait_for() {
  for _ in $(seq 300); do
    tmux capture-pane -p -t "$session" | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "never showed: $1"
}

screen_lines() { tmux capture-pane -p -t "$session" | grep -c .; }

# Without a console the keys come from standard input, and its end ends the game.
piped=$(printf 'Hero\nsqy' | "$runner" "$exe" | tr -d '\r')
case "$piped" in
  *" Con: 15


Are you sure you wish to quit?

Goodbye") ;;
  *) echo "FAIL: piped session"; echo "$piped"; exit 1 ;;
esac
printf 'Hero\n' | timeout 20 "$runner" "$exe" >/dev/null || { echo "FAIL: end of piped input"; exit 1; }

tmux new-session -d -s "$session" -x 100 -y 50 "$runner '$exe'; echo \$? > '$status_file'; sleep 60"
wait_for "What's your name:"  # the pane drops trailing spaces
tmux send-keys -t "$session" Hero Enter
wait_for "Q) Quit"
before=$(tmux capture-pane -p -t "$session")

tmux send-keys -t "$session" x
tmux send-keys -t "$session" Up
tmux send-keys -t "$session" IC   # Insert: no respawn
sleep 1
after=$(tmux capture-pane -p -t "$session")
[ "$before" = "$after" ] || fail "a key was echoed, or the Up arrow or Insert did something"

tmux send-keys -t "$session" s
wait_for " Hp: 30/30hp"
tmux send-keys -t "$session" q
wait_for "Are you sure you wish to quit?"
tmux send-keys -t "$session" y
wait_for "Goodbye"
for _ in $(seq 100); do
  [ -s "$status_file" ] && break
  sleep 0.1
done
[ "$(cat "$status_file")" = 0 ] || fail "exit status $(cat "$status_file")"
echo "PASS"
