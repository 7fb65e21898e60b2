#!/bin/bash
# The real twsetup in a terminal: started in tmux with /N in an empty
# directory, moved through a menu with keys, left with the save question,
# and checked on the captured screen and the saved TW.CFG.
set -u
BIN="$(realpath -m "${1:-${TW_BIN_DIR:-}/twsetup}")"
if ! command -v tmux >/dev/null; then
  echo "tmux is not installed"
  exit 1
fi
DIR=$(mktemp -d)
SESSION="twsetup_smoke_$$"
cleanup() {
  tmux kill-session -t "$SESSION" 2>/dev/null
  rm -rf "$DIR"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $1"
  tmux capture-pane -p -t "$SESSION" 2>/dev/null
  exit 1
}

screen() { tmux capture-pane -p -t "$SESSION"; }

wait_for() {
  for _ in $(seq 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "not on the screen: $1"
}

tmux new-session -d -s "$SESSION" -x 90 -y 30 \
  "cd '$DIR' && TW_DRIVE_C='$DIR' '$BIN' /N 2>'$DIR/stderr'; echo \$? > '$DIR/exit'; sleep 30"

for _ in $(seq 50); do
  [ -f "$DIR/exit" ] && break
  screen | grep -qF "Tidewire Information" && break
  sleep 0.1
done
if [ -f "$DIR/exit" ] && grep -q "not available yet" "$DIR/stderr"; then
  echo "SKIP: twsetup does not start the interactive program yet"
  exit 77
fi

wait_for "Tidewire Information"
wait_for "[010] Information about Tidewire and its on-line manual"
wait_for "╔══════"
wait_for "▒▒▒▒▒▒"
tmux send-keys -t "$SESSION" u
wait_for "[0B0] Run-Time Options"
tmux send-keys -t "$SESSION" Down
wait_for "[0B1] Directories for special servers and UUCP mail"
tmux send-keys -t "$SESSION" Enter
wait_for "This screen is not available yet. Press ESC"
tmux send-keys -t "$SESSION" Escape
sleep 0.3
screen | grep -qF "not available yet" && fail "the box stayed"
tmux send-keys -t "$SESSION" Left
sleep 0.3
screen | grep -qF "Listserver config" && fail "the UUCP menu stayed"
tmux send-keys -t "$SESSION" Escape
wait_for "Do you want to save? Y/n"
tmux send-keys -t "$SESSION" y

for _ in $(seq 100); do
  [ -f "$DIR/exit" ] && break
  sleep 0.1
done
[ -f "$DIR/exit" ] || fail "twsetup did not end"
[ "$(cat "$DIR/exit")" = 0 ] || fail "exit code $(cat "$DIR/exit")"
size=$(stat -c %s "$DIR/TW.CFG" 2>/dev/null || echo none)
[ "$size" = 16679 ] || fail "TW.CFG size $size"
# Back on the normal screen: the directory report, no menus.
wait_for "Mailpath is incorrect in CFG file"
screen | grep -qF "Tidewire Information" && fail "the menus are still on the screen"
echo "1 passed, 0 failed"
