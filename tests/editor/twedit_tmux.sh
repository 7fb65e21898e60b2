#!/bin/bash
# The real twedit in a terminal: started in tmux on a DOS path with a mask,
# a stray Ctrl-C (and Ctrl-\, Ctrl-Z), a typed word saved with F2 (the old
# text kept as .BAK, the line ends as they were), Alt-X and the shell's
# screen back after it; the same after SIGTERM and a closed terminal, with
# the changed text kept beside its file; no terminal at all.
set -u
BIN="$(realpath -m "${1:-${TW_BIN_DIR:-}/twedit}")"
TMUX_TEST_NAME=twedit_smoke
. "$(dirname "$0")/../e2e/tmux_session.sh"

# A shell line before the program, so that its coming back can be seen;
# the program's process id in $DIR/pid.
run() {
  rm -f "$DIR/exit"
  tmux kill-session -t "$SESSION" 2>/dev/null
  start "echo 'the shell line before'; TW_DRIVE_C='$DIR' TW='$DIR' sh -c 'echo \$\$ >pid; exec \"\$0\" \"\$@\"' '$BIN' $1"
}
# Waits until the program ended; its exit code, or "none".
ended() {
  for _ in $(seq 100); do
    [ -f "$DIR/exit" ] && { cat "$DIR/exit"; return; }
    sleep 0.1
  done
  echo none
}
back_to_the_shell() {
  wait_for "the shell line before"
  screen | grep -qF "F10 Menu" && fail "the editor is still on the screen $1"
}

mkdir -p "$DIR/TXT"
printf 'first line\r\nsecond line\r\n' >"$DIR/TXT/NOTE.TXT"
printf 'other\r\n' >"$DIR/TXT/ZED.TXT"

# A DOS path with a mask opens the first match.
run "'C:\\TXT\\*.TXT'"
wait_for "NOTE.TXT"
wait_for "F10 Menu"
# Keys that would end or stop a program in a shell are keys here.
keys C-c
keys 'C-\'
keys C-z
sleep 0.5
[ -f "$DIR/exit" ] && fail "a control key ended twedit"
wait_for "F10 Menu"
# Type, save, leave.
keys -l 'New '
wait_for "New first line"
keys F2
for _ in $(seq 50); do [ -f "$DIR/TXT/NOTE.BAK" ] && break; sleep 0.1; done
cmp -s "$DIR/TXT/NOTE.BAK" <(printf 'first line\r\nsecond line\r\n') || fail "NOTE.BAK is not the old text"
cmp -s "$DIR/TXT/NOTE.TXT" <(printf 'New first line\r\nsecond line\r\n') || fail "NOTE.TXT is not the new text"
keys M-x
[ "$(ended)" = 0 ] || fail "exit code $(cat "$DIR/exit" 2>/dev/null)"
back_to_the_shell "after Alt-X"

# SIGTERM: the shell's screen comes back all the same, and the changed text
# is kept beside its file, which stays as it was.
run "'$DIR/TXT/ZED.TXT'"
wait_for "ZED.TXT"
keys -l 'Kept '
wait_for "Kept other"
kill -TERM "$(cat "$DIR/pid")"
[ "$(ended)" = none ] && fail "twedit did not end on SIGTERM"
back_to_the_shell "after SIGTERM"
cmp -s "$DIR/TXT/ZED.TXT.save" <(printf 'Kept other\r\n') || fail "ZED.TXT.save is not the changed text"
cmp -s "$DIR/TXT/ZED.TXT" <(printf 'other\r\n') || fail "ZED.TXT changed on SIGTERM"

# The terminal goes away (the session is closed): the same, and the
# editor is gone.
run "'$DIR/TXT/ZED.TXT'"
wait_for "ZED.TXT"
keys -l 'Again '
wait_for "Again other"
pid=$(cat "$DIR/pid")
tmux kill-session -t "$SESSION"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "twedit is still running after its terminal went away"
cmp -s "$DIR/TXT/ZED.TXT.save.1" <(printf 'Again other\r\n') || fail "ZED.TXT.save.1 is not the changed text"

# The same while the DOS shell runs: an interactive shell holds the
# terminal's foreground and takes the hangup alone; the editor finds its
# terminal gone when the shell has ended. (The shell's errors go to the
# terminal: with them in a file, as the editor's are here, it would not be
# interactive.)
printf '#!/bin/sh\nexec sh -i 2>/dev/tty\n' >"$DIR/shell"
chmod +x "$DIR/shell"
rm -f "$DIR/exit"
tmux kill-session -t "$SESSION" 2>/dev/null
start "COMSPEC='$DIR/shell' TW='$DIR' sh -c 'echo \$\$ >pid; exec \"\$0\" \"\$@\"' '$BIN' '$DIR/TXT/ZED.TXT'"
wait_for "ZED.TXT"
keys -l 'Shell '
wait_for "Shell other"
keys M-f
keys d
wait_for "Type EXIT to return"
# Once the shell has run a command it holds the terminal's foreground.
keys -l 'echo in-the-$((1+1))'
keys Enter
wait_for "in-the-2"
pid=$(cat "$DIR/pid")
tmux kill-session -t "$SESSION"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill -9 "$pid"; fail "twedit kept running after its terminal went away in the DOS shell"; }
cmp -s "$DIR/TXT/ZED.TXT.save.2" <(printf 'Shell other\r\n') || fail "ZED.TXT.save.2 is not the changed text"

# No terminal: a message and exit code 1.
out=$("$BIN" "$DIR/TXT/NOTE.TXT" </dev/null 2>&1 >/dev/null)
code=$?
[ "$code" = 1 ] || fail "without a terminal: exit code $code"
[ "$out" = "TWEDIT needs a terminal." ] || fail "without a terminal: $out"
echo "1 passed, 0 failed"
