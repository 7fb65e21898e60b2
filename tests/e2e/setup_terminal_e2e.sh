#!/bin/bash
# The real twsetup on the terminal descriptions people use inside tmux and
# screen: mouse reporting switched off again after a kill, ESC leaving a
# terminal that is too small and a question answered there, the insert
# cursor reaching the terminal while typing, escape sequences the
# description does not know decoded or dropped, never typed, ESC typed
# twice in a row read as two keys, and Ctrl-C read as ESC instead of ending
# the program. Then the terminal backend alone (the probe program): mouse
# drags reported and decoded, and keys that some terminal descriptions name
# in their own way.
# Every wait is for something to happen, never for a fixed time, and gives
# up only after TW_E2E_WAIT seconds (default 30): a loaded machine makes the
# test slower, not red.
# Arguments: the twsetup program and the terminal_probe program.
set -u
BIN="$(realpath -m "${1:-${TW_BIN_DIR:-}/twsetup}")"
PROBE="$(realpath -m "${2:-}")"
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
# until_true COMMAND...: true as soon as the command succeeds, false when it
# has not within TW_E2E_WAIT seconds.
until_true() {
  local deadline=$((SECONDS + ${TW_E2E_WAIT:-30}))
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}
on_screen() { screen "$1" | grep -qF -- "$2"; }
off_screen() { ! on_screen "$1" "$2"; }
# Waits until the text is on the screen of session $1.
wait_for() {
  until_true on_screen "$1" "$2" && return 0
  fail "$1: not on the screen: $2"
  screen "$1"
  return 1
}
# Waits for the program of session $1 to end; prints its exit code, or
# "none" when it does not end.
wait_exit() {
  if until_true test -f "$WORK/$1.exit"; then cat "$WORK/$1.exit"; else echo none; fi
}
# The output session $1 wrote after byte $2 holds the text $3.
wrote_since() { tail -c +"$(($2 + 1))" "$WORK/$1.out" | grep -qF -- "$3"; }
# The probe's log $1 has at least $2 lines.
log_lines() { [ "$(wc -l <"$1" 2>/dev/null || echo 0)" -ge "$2" ]; }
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
    read -r pid _ _ ppid _ 2>/dev/null <"$stat" || continue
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
  # The menus take presses and releases only: no drag reports.
  [ "$(tm display -p -t "$name" '#{mouse_button_flag}#{mouse_all_flag}')" = 00 ] ||
    fail "$term: twsetup asked for motion reports"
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
  until_true wrote_since login "$before" $'\e[2 q' ||
    fail "the insert cursor did not reach the terminal while typing"
  tm send-keys -t login a Enter
  wait_for login "Tidewire Information" || fail "the password typed with Home was not AB"
  tm send-keys -t login Escape
  rc=$(wait_exit login)
  [ "$rc" = 0 ] || fail "login session: exit $rc"
fi

# 4. A window of 80 x 24 and a new configuration: ESC brings the save
#    question, which the size message shows with the keys that answer it.
for answer in n y Enter; do
  name="question_$answer"
  mkdir -p "$WORK/$name"
  start "$name" "$WORK/$name" xterm-256color 80 24 /N
  wait_for "$name" "Please enlarge the window" || continue
  tm send-keys -t "$name" Escape
  if wait_for "$name" "Do you want to save? Y/n"; then
    screen "$name" | grep -qF "Meanwhile Y, N, Enter and ESC answer it" ||
      fail "$answer: the size message does not say which keys answer"
    tm send-keys -t "$name" "$answer"
    rc=$(wait_exit "$name")
    [ "$rc" = 0 ] || fail "$answer at the save question in 80 x 24: exit $rc"
    if [ "$answer" = n ]; then
      [ ! -e "$WORK/$name/TW.CFG" ] || fail "N saved TW.CFG"
    else
      [ -e "$WORK/$name/TW.CFG" ] || fail "$answer did not save TW.CFG"
    fi
  fi
done

# 5. ESC twice in a row (one write): the save question opens (the program
#    draws it) and the second ESC cancels it, back in the top menu (had the
#    two been read as one ESC, the question would stay).
mkdir -p "$WORK/twice"
start twice "$WORK/twice" xterm-256color 90 30 /N
if wait_for twice "Tidewire Information"; then
  before=$(wc -c <"$WORK/twice.out")
  tm send-keys -t twice -H 1b 1b
  until_true wrote_since twice "$before" "Do you want to save? Y/n" ||
    fail "ESC ESC did not open the save question"
  until_true off_screen twice "Do you want to save? Y/n" || fail "ESC ESC was read as one ESC"
  tm send-keys -t twice x
  wait_for twice "Do you want to save? Y/n"
  tm send-keys -t twice n
  rc=$(wait_exit twice)
  [ "$rc" = 0 ] || fail "ESC ESC session: exit $rc"
fi

# 5b. Ctrl-C does not end twsetup: it is read as ESC, so a new
#     configuration brings the save question, and a second Ctrl-C cancels
#     it; the program then leaves with x and n.
mkdir -p "$WORK/ctrlc"
start ctrlc "$WORK/ctrlc" xterm-256color 90 30 /N
if wait_for ctrlc "Tidewire Information"; then
  tm send-keys -t ctrlc C-c
  wait_for ctrlc "Do you want to save? Y/n" || fail "Ctrl-C did not bring the save question"
  [ -f "$WORK/ctrlc.exit" ] && fail "Ctrl-C ended twsetup"
  tm send-keys -t ctrlc C-c
  tm send-keys -t ctrlc Down
  wait_for ctrlc "[011] FIDO configuration Menu" || fail "a second Ctrl-C did not cancel the question"
  tm send-keys -t ctrlc x
  wait_for ctrlc "Do you want to save? Y/n"
  tm send-keys -t ctrlc n
  rc=$(wait_exit ctrlc)
  [ "$rc" = 0 ] || fail "Ctrl-C session: exit $rc"
  [ -e "$WORK/ctrlc/TW.CFG" ] && fail "Ctrl-C session: N saved TW.CFG"
fi

# 6. The backend alone, with drags (as the windowing layer asks): the
#    terminal is put into button-event tracking, and a press, a motion with
#    the button held and the release arrive as events (SGR reports under
#    xterm-256color, the classic ones under tmux-256color).
if [ -x "$PROBE" ]; then
  for term in xterm-256color tmux-256color; do
    name="probe_${term%%-*}"
    tm new-session -d -s "$name" -x 90 -y 30 \
      "TERM=$term '$PROBE' '$WORK/$name.log'; echo \$? >'$WORK/$name.x' && mv '$WORK/$name.x' '$WORK/$name.exit'; sleep 60"
    wait_for "$name" "probe ready" || continue
    [ "$(tm display -p -t "$name" '#{mouse_button_flag}')" = 1 ] ||
      fail "$term: the backend did not ask for drag reports"
    if [ "$term" = xterm-256color ]; then
      tm send-keys -t "$name" -H 1b 5b 3c 30 3b 31 30 3b 35 4d  # ESC [ < 0;10;5 M
      tm send-keys -t "$name" -H 1b 5b 3c 33 32 3b 31 32 3b 36 4d  # ESC [ < 32;12;6 M
      tm send-keys -t "$name" -H 1b 5b 3c 30 3b 31 32 3b 36 6d  # ESC [ < 0;12;6 m
    else
      tm send-keys -t "$name" -H 1b 5b 4d 20 2a 25  # ESC [ M, button 1 at 10,5
      tm send-keys -t "$name" -H 1b 5b 4d 40 2c 26  # motion with button 1 at 12,6
      tm send-keys -t "$name" -H 1b 5b 4d 23 2c 26  # release at 12,6
    fi
    tm send-keys -t "$name" -H 1b 1b
    # q right behind the second ESC would be read as Alt-q.
    until_true log_lines "$WORK/$name.log" 5 || fail "$term: the probe did not log the ESCs"
    tm send-keys -t "$name" q
    rc=$(wait_exit "$name")
    [ "$rc" = 0 ] || fail "$term: probe exit $rc"
    want=$(printf 'mouse 10 5 1\nmouse 12 6 1\nmouse 12 6 0\nkey ESC\nkey ESC\nkey q')
    [ "$(cat "$WORK/$name.log")" = "$want" ] || fail "$term: events: $(cat "$WORK/$name.log")"
    flags=$(tm display -p -t "$name" '#{mouse_any_flag}#{mouse_button_flag}')
    [ "$flags" = 00 ] || fail "$term: mouse reporting left on after the probe ($flags)"
  done
else
  fail "no terminal probe: $PROBE"
fi

# 7. A terminal that cannot place the cursor, and one that is not known:
#    a message that names TERM, and exit 1, instead of a screen of garbage.
for term in dumb no-such-terminal; do
  name="term_${term%%-*}"
  mkdir -p "$WORK/$name"
  start "$name" "$WORK/$name" "$term" 80 25 /N
  rc=$(wait_exit "$name")
  [ "$rc" = 1 ] || fail "TERM=$term: exit $rc"
  grep -qF "(TERM=$term)" "$WORK/$name.err" || fail "TERM=$term: message: $(cat "$WORK/$name.err")"
done

# 8. Keys that some descriptions name otherwise: ESC [ 1 ~ and ESC [ 4 ~ are
#    Find and Select for the VT220 family (Home and End on the keyboard),
#    the keypad's operators in application mode are extended capabilities
#    of xterm. (Not TERM=linux: the library's mouse set-up for the Linux
#    console loses a few bytes, which the sanitizer build reports.)
if [ -x "$PROBE" ]; then
  while read -r term bytes want; do
    name="keys_${term%%-*}"
    rm -f "$WORK/$name.exit"
    tm new-session -d -s "$name" -x 90 -y 30 \
      "TERM=$term '$PROBE' '$WORK/$name.log' nodrags; echo \$? >'$WORK/$name.x' && mv '$WORK/$name.x' '$WORK/$name.exit'; sleep 60"
    wait_for "$name" "probe ready" || continue
    for seq in ${bytes//,/ }; do
      # shellcheck disable=SC2046
      tm send-keys -t "$name" -H $(echo "$seq" | sed 's/../& /g')
      sleep 0.1
    done
    tm send-keys -t "$name" q
    [ "$(wait_exit "$name")" = 0 ] || fail "$term: probe did not end"
    got=$(grep '^key' "$WORK/$name.log" | sed 's/^key //' | tr '\n' ' ')
    [ "$got" = "${want//,/ } q " ] || fail "$term: keys read as '$got', not '${want//,/ } q'"
  done <<'KEYS'
vt220 1b5b317e,1b5b347e HOME,END
rxvt-unicode 1b5b317e,1b5b347e,1b5b377e HOME,END,HOME
xterm-256color 1b4f6f,1b4f6a,1b4f6d,1b4f6b,1b4f6e,1b4f78,1b4f74 /,*,-,+,.,UP,LEFT
KEYS
fi

if [ "$failures" -eq 0 ]; then
  echo "twsetup terminal: all passed"
  exit 0
fi
echo "twsetup terminal: $failures failed"
exit 1
