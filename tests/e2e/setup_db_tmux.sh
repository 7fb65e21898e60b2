#!/bin/bash
# A database editor in the real twsetup in a terminal (tmux): the FIDO Node
# Manager started in an empty directory with /N, two records added and
# edited with the keyboard, and FNODES_.DAT checked byte by byte.
set -u
BIN="$(realpath -m "${1:-${TW_BIN_DIR:-}/twsetup}")"
TMUX_TEST_NAME=twsetup_db
. "$(dirname "$0")/tmux_session.sh"

# FidoServerPath is \TW\FIDO\ on drive C, which is $DIR.
mkdir -p "$DIR/TW/FIDO"
start "TW_DRIVE_C='$DIR' '$BIN' /N"

wait_for "Tidewire Information"
keys f
wait_for "[020] Run-Time Options"
keys n
wait_for " 0/0  Ins  Del  <  >  Home  End"
keys IC
keys -l "2:250/10"
keys Enter
wait_for " 1/1  Ins  Del  <  >  Home  End"
keys s
keys -l "joe blow"
keys Enter
wait_for "Joe Blow"
keys p
keys -l "pkt"
keys Enter
wait_for "***"
screen | grep -qF "pkt" && fail "the packet password is shown"
keys IC
keys -l "1:1/1"
keys Enter
wait_for " 2/2  Ins  Del  <  >  Home  End"
keys Left
wait_for " 1/2  Ins  Del  <  >  Home  End"
wait_for "2:250/10.0"
# One ESC at a time: a terminal reads ESCs in quick succession as one key.
keys Escape
wait_for "[027] Fido Node Manager"
keys Escape
wait_for "[011] FIDO configuration Menu"
keys Escape
wait_for "Do you want to save? Y/n"
keys n

wait_exit

F="$DIR/TW/FIDO/FNODES_.DAT"
size=$(stat -c %s "$F" 2>/dev/null || echo none)
[ "$size" = 150 ] || fail "FNODES_.DAT size $size"
hex() { od -An -tx1 -j "$1" -N "$2" "$F" | tr -d ' \n'; }
# Record 0: node 2:250/10.0, sysop "Joe Blow", packet password "pkt",
# compressor "A"; record 1: node 1:1/1.0, sysop "Sysop".
[ "$(hex 0 8)" = "0200fa000a000000" ] || fail "node of record 0: $(hex 0 8)"
[ "$(hex 8 9)" = "084a6f6520426c6f77" ] || fail "sysop of record 0: $(hex 8 9)"
[ "$(hex 44 4)" = "03706b74" ] || fail "packet password of record 0: $(hex 44 4)"
[ "$(hex 70 1)" = "41" ] || fail "compressor of record 0: $(hex 70 1)"
[ "$(hex 75 8)" = "0100010001000000" ] || fail "node of record 1: $(hex 75 8)"
[ "$(hex 83 6)" = "055379736f70" ] || fail "sysop of record 1: $(hex 83 6)"
echo "1 passed, 0 failed"
