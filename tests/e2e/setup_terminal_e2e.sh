#!/bin/bash
# The real twsetup on the terminal descriptions people use inside tmux and
# screen: mouse reporting switched off again after a kill, ESC leaving a
# terminal that is too small, the insert cursor reaching the terminal while
# typing, and escape sequences the description does not know decoded or
# dropped, never typed.
set -u
BIN="$(realpath -m "${1:-${TW_BIN_DIR:-}/twsetup}")"
if ! command -v tmux >/dev/null; then
  echo "tmux is not installed"
  exit 1
fi
WORK=$(mktemp -d)
SOCKET="twterm_$$"
tm() { tmux -L "$SOCKET" "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
[ -n "${TW_KEEP:-}" ] && trap - EXIT && echo "work: $WORK"
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

screen() { tm capture-pane -p -t "$1"; }
# Waits until the text is on the screen of session $1.
wait_for() {
  for _ in $(seq 100); do
    screen "$1" | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  fail "$1: not on the screen: $2"
  screen "$1"
  return 1
}
# Waits for the program of session $1 to end; prints its exit code, or
# "none" when it does not end.
wait_exit() {
  for _ in $(seq 100); do
    [ -f "$WORK/$1.exit" ] && { cat "$WORK/$1.exit"; return 0; }
    sleep 0.1
  done
  echo none
}
# start NAME DIR TERM COLS ROWS [ARGS...]: twsetup in its own session, its
# output also copied to $WORK/NAME.out as the program wrote it.
start() {
  local name=$1 dir=$2 term=$3 cols=$4 rows=$5
  shift 5
  tm new-session -d -s "$name" -x "$cols" -y "$rows" \
    "cd '$dir' && TERM=$term TW_DRIVE_C='$dir' '$BIN' $* 2>'$WORK/$name.err';
     echo \$? >'$WORK/$name.x' && mv '$WORK/$name.x' '$WORK/$name.exit'; sleep 60"
  tm pipe-pane -t "$name" -o "cat >>'$WORK/$name.out'"
}
# The process id of twsetup in session $1: the child of the pane's shell.
program_pid() {
  local shell pid ppid stat
  shell=$(tm display -p -t "$1" '#{pane_pid}')
  for stat in /proc/[0-9]*/stat; do
    read -r pid _ _ ppid _ <"$stat" 2>/dev/null || continue
    [ "$ppid" = "$shell" ] && echo "$pid"
  done
}

# 1. Mouse reporting is on while the menus are shown and off after SIGTERM,
#    also where the terminal description has no XM capability.
for term in screen-256color tmux-256color xterm-256color; do
  name="mouse_${term%%-*}"
  mkdir -p "$WORK/$name"
  start "$name" "$WORK/$name" "$term" 90 30 /N
  wait_for "$name" "Tidewire Information" || continue
  [ "$(tm display -p -t "$name" '#{mouse_any_flag}')" = 1 ] || fail "$term: mouse reporting was not on"
  kill -TERM "$(program_pid "$name")"
  [ "$(wait_exit "$name")" != none ] || fail "$term: twsetup did not end after SIGTERM"
  flags=$(tm display -p -t "$name" '#{mouse_any_flag}#{mouse_standard_flag}#{mouse_button_flag}#{mouse_all_flag}#{mouse_sgr_flag}')
  [ "$flags" = 00000 ] || fail "$term: mouse reporting left on after SIGTERM ($flags)"
done

# 2. A window of 80 x 24 shows the size message; ESC still works there and
#    leaves the top menu (an existing TW.CFG: no save question).
mkdir -p "$WORK/small"
"$BIN" --dir "$WORK/small" --set SysopName=Small >/dev/null || fail "--set for the small window"
start small "$WORK/small" xterm-256color 80 24 /N
if wait_for small "Please enlarge the window"; then
  screen small | grep -qF "ESC" || fail "the size message does not mention ESC"
  tm send-keys -t small Escape
  rc=$(wait_exit small)
  [ "$rc" = 0 ] || fail "ESC in a window of 80 x 24: exit $rc"
fi

# 3. The login of a user with a password, on xterm-256color: Home arrives
#    as ESC [ 1 ~, which that description does not list; the insert cursor
#    is sent while typing; unknown sequences are dropped. The password is
#    entered as x b Home Del Ins a, which gives AB only when Home moved the
#    cursor and nothing of the sequences was typed.
mkdir -p "$WORK/login/FS"
"$BIN" --dir "$WORK/login" --set "FidoServerPath=$WORK/login/FS/" >/dev/null || fail "--set for the login"
python3 - "$WORK/login/FS/TWUSERS.DAT" <<'PY'
import struct, sys
def text(s, n):
    b = s.encode()
    return bytes([len(b)]) + b + bytes(n - len(b))
record = text("Sysop", 35) + text("ab", 16) + struct.pack("<HH", 100, 24)
assert len(record) == 57
open(sys.argv[1], "wb").write(record)
PY
start login "$WORK/login" xterm-256color 90 30 /N
if wait_for login "A - Sysop"; then
  tm send-keys -t login Enter
  wait_for login "Password:"
  before=$(wc -c <"$WORK/login.out")
  tm send-keys -t login -l xb
  tm send-keys -t login -H 1b 5b 31 7e          # Home as ESC [ 1 ~
  tm send-keys -t login -H 1b 5b 39 39 7e       # an unknown sequence
  tm send-keys -t login -H 1b 5b 31 3b 35 58    # another one, with a modifier
  tm send-keys -t login DC IC
  sleep 0.5
  tail -c +"$((before + 1))" "$WORK/login.out" | grep -qF $'\e[2 q' ||
    fail "the insert cursor did not reach the terminal while typing"
  tm send-keys -t login a Enter
  wait_for login "Tidewire Information" || fail "the password typed with Home was not AB"
  tm send-keys -t login Escape
  rc=$(wait_exit login)
  [ "$rc" = 0 ] || fail "login session: exit $rc"
fi

if [ "$failures" -eq 0 ]; then
  echo "twsetup terminal: all passed"
  exit 0
fi
echo "twsetup terminal: $failures failed"
exit 1
