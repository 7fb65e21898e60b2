#!/bin/bash
# The real twsetup in a terminal: started in tmux with /N in an empty
# directory, moved through a menu with keys, left with the save question,
# and checked on the captured screen and the saved TW.CFG.
set -u
BIN="$(realpath -m "${1:-${TW_BIN_DIR:-}/twsetup}")"
TMUX_TEST_NAME=twsetup_smoke
. "$(dirname "$0")/tmux_session.sh"

start "TW_DRIVE_C='$DIR' '$BIN' /N"

wait_for "Tidewire Information"
wait_for "[010] Information about Tidewire and its on-line manual"
wait_for "╔══════"
wait_for "▒▒▒▒▒▒"
tmux send-keys -t "$SESSION" u
wait_for "[0B0] Run-Time Options"
tmux send-keys -t "$SESSION" Down
wait_for "[0B1] Directories for special servers and UUCP mail"
tmux send-keys -t "$SESSION" Enter
wait_for "UUCP Spool Path"
tmux send-keys -t "$SESSION" Escape
wait_gone "UUCP Spool Path"
tmux send-keys -t "$SESSION" Left
wait_gone "Listserver config"
tmux send-keys -t "$SESSION" Escape
wait_for "Do you want to save? Y/n"
tmux send-keys -t "$SESSION" y

wait_exit
size=$(stat -c %s "$DIR/TW.CFG" 2>/dev/null || echo none)
[ "$size" = 16679 ] || fail "TW.CFG size $size"
# Back on the normal screen: the directory report, no menus.
wait_for "Mailpath is incorrect in CFG file"
screen | grep -qF "Tidewire Information" && fail "the menus are still on the screen"
echo "1 passed, 0 failed"
