#!/bin/bash
# The real twedit in a terminal: started in tmux on a DOS path with a mask,
# a stray Ctrl-C, a typed word saved with F2 (the old text kept as .BAK,
# the line ends as they were), Alt-X, and the shell's screen back after it;
# the same after SIGTERM; no terminal at all.
set -u
BIN="$(realpath -m "${1:-${TW_BIN_DIR:-}/twedit}")"
if ! command -v tmux >/dev/null; then
  echo "tmux is not installed"
  exit 1
fi
WORK=$(mktemp -d)
SOCKET="twedit_$$"
tm() { tmux -L "$SOCKET" "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}
screen() { tm capture-pane -p -t "$1"; }
wait_for() {
  for _ in $(seq 100); do
    screen "$1" | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  fail "$1: not on the screen: $2"
  screen "$1"
  return 1
}
wait_exit() {
  for _ in $(seq 100); do
    [ -f "$WORK/$1.exit" ] && { cat "$WORK/$1.exit"; return 0; }
    sleep 0.1
  done
  echo none
}
# start NAME ARGS...: a shell that prints a marker line, then twedit.
start() {
  local name=$1
  shift
  tm new-session -d -s "$name" -x 80 -y 25 \
    "cd '$WORK' && echo 'shell line before $name'; TW_DRIVE_C='$WORK' TW='$WORK' \
     sh -c 'echo \$\$ >\"$WORK/$name.pid\"; exec \"\$0\" \"\$@\"' '$BIN' $*;
     echo \$? >'$WORK/$name.x' && mv '$WORK/$name.x' '$WORK/$name.exit'; sleep 60"
}

mkdir -p "$WORK/TXT"
printf 'first line\r\nsecond line\r\n' >"$WORK/TXT/NOTE.TXT"
printf 'other\r\n' >"$WORK/TXT/ZED.TXT"

# 1. A DOS path with a mask opens the first match.
start edit "'C:\\TXT\\*.TXT'"
wait_for edit "NOTE.TXT" || exit 1
wait_for edit "F10 Menu"
# 2. A stray Ctrl-C (and Ctrl-\, Ctrl-Z) is a key, not the end of the run.
tm send-keys -t edit C-c
tm send-keys -t edit 'C-\'
tm send-keys -t edit C-z
sleep 0.5
[ -f "$WORK/edit.exit" ] && fail "Ctrl-C ended twedit"
screen edit | grep -qF "F10 Menu" || fail "the editor is gone after Ctrl-C"
# 3. Type, save, leave.
tm send-keys -t edit -l 'New '
wait_for edit "New first line"
tm send-keys -t edit F2
for _ in $(seq 50); do [ -f "$WORK/TXT/NOTE.BAK" ] && break; sleep 0.1; done
[ -f "$WORK/TXT/NOTE.BAK" ] || fail "no NOTE.BAK"
cmp -s "$WORK/TXT/NOTE.BAK" <(printf 'first line\r\nsecond line\r\n') || fail "NOTE.BAK is not the old text"
cmp -s "$WORK/TXT/NOTE.TXT" <(printf 'New first line\r\nsecond line\r\n') ||
  { fail "NOTE.TXT is not the new text"; od -c "$WORK/TXT/NOTE.TXT"; }
tm send-keys -t edit M-x
code=$(wait_exit edit)
[ "$code" = 0 ] || fail "exit code $code"
wait_for edit "shell line before edit"
screen edit | grep -qF "F10 Menu" && fail "the editor is still on the screen after Alt-X"

# 4. SIGTERM: the shell's screen comes back all the same.
start term "'$WORK/TXT/ZED.TXT'"
wait_for term "ZED.TXT" || exit 1
kill -TERM "$(cat "$WORK/term.pid")"
code=$(wait_exit term)
[ "$code" = none ] && fail "twedit did not end on SIGTERM"
wait_for term "shell line before term"
screen term | grep -qF "F10 Menu" && fail "the editor is still on the screen after SIGTERM"

# 5. No terminal: a message, no screen.
out=$("$BIN" "$WORK/TXT/NOTE.TXT" </dev/null 2>&1 >/dev/null)
code=$?
[ "$code" = 1 ] || fail "without a terminal: exit code $code"
[ "$out" = "TWEDIT needs a terminal." ] || fail "without a terminal: $out"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all passed"
