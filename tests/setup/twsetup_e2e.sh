#!/bin/sh
# Runs the twsetup program's scriptable options in scratch directories and
# checks TW.CFG byte by byte and the exit codes. Argument: the program.
set -u
prog=${1:?usage: twsetup_e2e.sh PROGRAM}
prog=$(cd "$(dirname "$prog")" && pwd)/$(basename "$prog")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
TZ=UTC0
export TZ
unset TW

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

size_of() { wc -c <"$1" | tr -d ' '; }

# 1. --set on an empty directory creates the whole record.
mkdir "$work/a" "$work/b"
"$prog" --dir "$work/a" --set "SysopName=System Operator" || fail "--set of a default value"
"$prog" --dir "$work/b" --set "SysopName=Jane" "MaxPktMsgSize=513" ||
  fail "--set on an empty directory"
for d in a b; do
  [ -f "$work/$d/TW.CFG" ] || fail "no TW.CFG in $d"
  [ "$(size_of "$work/$d/TW.CFG")" = 16679 ] || fail "TW.CFG in $d is not 16679 bytes"
done

# The two differ only in the bytes of the fields set: SysopName (offsets
# 1759-1794) and MaxPktMsgSize (2826-2827); cmp counts from 1.
cmp -l "$work/a/TW.CFG" "$work/b/TW.CFG" | while read -r at _ _; do
  off=$((at - 1))
  if [ "$off" -lt 1759 ] || { [ "$off" -gt 1794 ] && [ "$off" -lt 2826 ]; } ||
    [ "$off" -gt 2827 ]; then
    echo "byte $off"
  fi
done >"$work/stray"
[ -s "$work/stray" ] && fail "bytes outside the fields set differ: $(tr '\n' ' ' <"$work/stray")"
# The length byte and text of SysopName, and 513 = 01 02.
[ "$(od -An -tx1 -j1759 -N5 "$work/b/TW.CFG" | tr -d ' \n')" = 044a616e65 ] ||
  fail "SysopName bytes"
[ "$(od -An -tx1 -j2826 -N2 "$work/b/TW.CFG" | tr -d ' \n')" = 0102 ] ||
  fail "MaxPktMsgSize bytes"
# The Version field, a string[5]: the length, the version, zero bytes.
v=${TW_VERSION:?}
want=$(printf '%02x' "${#v}"; { printf '%s' "$v"; head -c $((5 - ${#v})) /dev/zero; } | od -An -tx1 | tr -d ' \n')
[ "$(od -An -tx1 -N6 "$work/a/TW.CFG" | tr -d ' \n')" = "$want" ] ||
  fail "version tag"

# 2. Refused values: non-zero exit, a message, nothing written.
cp "$work/b/TW.CFG" "$work/before"
for bad in "UueLines=65536" "ScreenActive=maybe" "PrimaryBbsNode=2:250" "NoSuch=1" "Aka=1:1/1"; do
  if "$prog" --dir "$work/b" --set "SysopName=Changed" "$bad" 2>"$work/err"; then
    fail "$bad was accepted"
  fi
  [ -s "$work/err" ] || fail "$bad: no message"
  cmp -s "$work/before" "$work/b/TW.CFG" || fail "$bad: TW.CFG was changed"
done
mkdir "$work/c"
"$prog" --dir "$work/c" --set "LogType=3" 2>/dev/null && fail "LogType=3 accepted"
[ -e "$work/c/TW.CFG" ] && fail "a refused --set created TW.CFG"

# 3. --get prints the values; the current directory's TW.CFG is found.
out=$("$prog" --dir "$work/b" --get SysopName MaxPktMsgSize "Aka[1]") || fail "--get"
[ "$out" = "Jane
513
99:99/1" ] || fail "--get printed: $out"
out=$(cd "$work/b" && "$prog" --get sysopname) || fail "--get in the current directory"
[ "$out" = "Jane" ] || fail "--get in the current directory printed: $out"
out=$(TW="$work/b" "$prog" --get SysopName) || fail "--get through TW"
[ "$out" = "Jane" ] || fail "--get through TW printed: $out"
"$prog" --dir "$work/b" --list | grep -qx 'SysopName=Jane' || fail "--list"

# 4. Without options and without a terminal: the interactive program says
#    on standard error that it needs one, and ends non-zero.
if "$prog" </dev/null >"$work/out" 2>"$work/err"; then fail "no options: exit 0"; fi
grep -qx "TWSETUP needs a terminal." "$work/err" || fail "no options: no message on stderr"
[ -s "$work/out" ] && fail "no options: printed on stdout: $(cat "$work/out")"

if [ "$failures" -eq 0 ]; then
  echo "twsetup e2e: all checks passed"
  exit 0
fi
echo "twsetup e2e: $failures failed" >&2
exit 1
