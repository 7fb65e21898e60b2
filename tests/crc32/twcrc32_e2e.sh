#!/usr/bin/env bash
# Runs twcrc32 on random files of many sizes and compares with Python's
# zlib.crc32; checks the output forms and the syntax line.
# Argument: the program to run.
set -u
prog=${1:?usage: twcrc32_e2e.sh PROGRAM}
version=${TW_VERSION:?TW_VERSION not set}
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
export TW_CONSOLE=plain

# The text after the banner: an empty line, the result, the closing line.
# A run that does not end within ten seconds shows as no output at all.
result() { timeout 10 "$prog" "$@" | sed -n '3,$p' | sed '$d'; }

expect_line() {  # expect_line WANTED ARGS...
  local want=$1
  shift
  local got
  got=$(result "$@")
  [ "$got" = "$want" ] || fail "twcrc32 $*: got '$got', wanted '$want'"
}

printf 123456789 >check.txt
expect_line '
The 32 bit CRC for "CHECK.TXT" is: CBF43926' check.txt
: >empty.bin
expect_line '
The 32 bit CRC for "EMPTY.BIN" is: 0000000' empty.bin
expect_line '
Syntax: TWCRC32 FileName'
expect_line '
Syntax: TWCRC32 FileName' check.txt check.txt
expect_line '' no-such-file
expect_line '' ''
# Only ordinary files are read: a FIFO would block, /dev/zero never end.
mkdir adir
mkfifo apipe
ln -s /dev/zero azero
for special in adir apipe azero /dev/zero; do
  expect_line "
$special: not a regular file" "$special"
done
"$prog" check.txt | tail -1 | grep -q "^Tidewire $version " || fail "no closing line"
"$prog" a b >/dev/null; rc=$?
[ "$rc" -eq 0 ] || fail "syntax: exit $rc"

if ! command -v python3 >/dev/null; then
  fail "python3 not installed"
else
  # Sizes around multiples of 4096 and of the read buffers, and one big
  # enough to be read on several threads.
  sizes="1 2 3 4 511 4095 4096 4097 8191 8192 8193 12288 65535 65536 65537
         1048575 1048576 1048577 5000000 $((70 * 1048576 + 4096)) $((70 * 1048576 + 4097))"
  for size in $sizes; do
    head -c "$size" /dev/urandom >r.bin
    want=$(python3 -c 'import sys, zlib
c = 0
with open(sys.argv[1], "rb") as f:
    for block in iter(lambda: f.read(1 << 20), b""):
        c = zlib.crc32(block, c)
t = "%08X" % c
print(t[1:] if t[0] == "0" else t)' r.bin)
    expect_line "
The 32 bit CRC for \"R.BIN\" is: $want" r.bin
  done
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "twcrc32 end-to-end: all passed"
