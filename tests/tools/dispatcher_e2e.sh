#!/usr/bin/env bash
# twtools start-up and dispatch, run as a sysop would: real binary, temporary tree.
set -euo pipefail
set -f  # words such as "?" below are not file patterns
BIN=${TW_BIN_DIR:?}
: "${TW_VERSION:?}"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
unset TW
export TW_CONSOLE=plain
fail() { echo "FAIL: $*"; exit 1; }
expect() {  # expect "text" file
  grep -qF -- "$1" "$2" || { echo "--- output:"; cat "$2"; fail "missing: $1"; }
}

mkdir -p "$T/cwd" "$T/cfgdir"
cd "$T/cwd"

# No TW.CFG anywhere: banner only, exit 0, one line on stderr naming the places.
"$BIN/twtools" COMPILE -N1 >out 2>err || fail "exit code $?"
expect "Tidewire $TW_VERSION" out
[ "$(grep -c . out)" -eq 2 ] || fail "more than the banner was printed"
expect "no usable TW.CFG" err
expect "$T/cwd/" err

# A TW.CFG of the wrong size counts as missing.
head -c 16678 /dev/zero > TW.CFG
"$BIN/twtools" >out 2>err
expect "no usable TW.CFG" err
rm TW.CFG

# TW names the directory (without a trailing slash).
head -c 16679 /dev/zero > "$T/cfgdir/TW.CFG"
TW="$T/cfgdir" "$BIN/twtools" >out 2>err
[ ! -s err ] || fail "unexpected stderr: $(cat err)"
expect " Syntax: TWTOOLS FUNCTION <switches>" out
expect "COMPILE- Compiles Primary and Secondary Nodelists" out
expect "Tidewire $TW_VERSION -" out

# What a killed run left beside TW.CFG (a DUMP listing it was writing) goes
# at the next start; other files stay.
echo half > "$T/cfgdir/~TW1A2B3.\$\$\$"
echo mine > "$T/cfgdir/~TWNOTES.TXT"
TW="$T/cfgdir" "$BIN/twtools" >out 2>err
[ ! -e "$T/cfgdir/~TW1A2B3.\$\$\$" ] || fail "the leftover beside TW.CFG stayed"
[ -e "$T/cfgdir/~TWNOTES.TXT" ] || fail "a file of the sysop was removed"
rm "$T/cfgdir/~TWNOTES.TXT"

# Help pages per function, and words compared without regard to case.
export TW="$T/cfgdir"
for cmd in "COMPILE" "compile ?" "COMPILE /?" "Compile -?"; do
  "$BIN/twtools" $cmd >out
  expect " Compiling Nodelists: TWTOOLS COMPILE -N1 -N2" out
done
"$BIN/twtools" TIC >out;    expect " Syntax: TWTOOLS TIC NOTIFY/HELP <nodes>" out
"$BIN/twtools" DUMP >out;   expect " Syntax: TWTOOLS DUMP -N1 -N2 -U[IDs] <L>" out
"$BIN/twtools" RAUSER >out; expect " Syntax: TWTOOLS RAUSER DestFile NodeFrom Subject UsersDir" out
# No function word, MAINT (a sub-word of TIC only) and ? give page 0 and the closing line.
for cmd in "MAINT" "?" "maint -N1"; do
  "$BIN/twtools" $cmd >out
  expect " Syntax: TWTOOLS FUNCTION <switches>" out
  expect "Tidewire $TW_VERSION -" out
done

# NET pages its help; with no terminal to wait on, it goes straight on.
"$BIN/twtools" NET </dev/null >out
expect " Syntax: TWTOOLS NET -B[nodeFrom] -O[userFrom] -D[userTo] -N[nodeTo]" out
expect "Any key to continue or ESC to exit" out
[ "$(grep -c 'Any key to continue' out)" -eq 1 ] || fail "NET help should pause exactly once"

# Piped output carries no escape codes.
if grep -q $'\x1b' out; then fail "escape codes in piped output"; fi

# A damaged TW.CFG whose directories hold a NUL byte: such a directory
# names no folder, and a run that needs none of them still ends with 0.
python3 - "$T/cfgdir/TW.CFG" <<'PY'
import sys
cfg = bytearray(16679)
for offset in (7, 167, 247, 647):  # NodePath, UucpServerPath, FidoServerPath, TicDirectory
    cfg[offset:offset + 6] = bytes([5]) + b"/tmp\0"
open(sys.argv[1], "wb").write(cfg)
PY
for cmd in "" "DUMP -N1" "DUMP -N1 L" "TIC MAINT" "COMPILE -N1"; do
  "$BIN/twtools" $cmd >out 2>err || fail "twtools $cmd with NUL paths: exit code $?"
  if grep -q "fatal" out; then fail "twtools $cmd with NUL paths: $(cat out)"; fi
done
head -c 16679 /dev/zero > "$T/cfgdir/TW.CFG"

# The current directory's TW.CFG wins over $TW.
head -c 16679 /dev/zero > TW.CFG
"$BIN/twtools" >out 2>err
[ ! -s err ] || fail "unexpected stderr"
echo "dispatcher e2e: all passed"
