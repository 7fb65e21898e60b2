#!/usr/bin/env bash
# Runs twuue in a scratch directory: the syntax text, the console lines,
# multi-part round trips, and exchange with the standard uuencode/uudecode.
# Argument: the program to run.
set -u
prog=${1:?usage: twuue_e2e.sh PROGRAM}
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
time_re='[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'

# The syntax text, after the banner, the title and an empty line.
"$prog" >syntax.out; rc=$?
[ "$rc" -eq 0 ] || fail "syntax: exit $rc"
cat >syntax.want <<'TEXT'
UUENCODE/UUDECODE Utility

Syntax: TWUUE <switches> FILENAME

 switches: -L#  # is the maximum number of lines in each encoded file
           -D   Forces decoding mode. The default is encoding mode

  FILENAME. Name of the file to be encoded or decoded

All encoded files will have extensions 001, 002, 003....
Files to be decoded must have these extensions, in the right order.

TEXT
sed -n '3,$p' syntax.out | sed '$d' | cmp -s - syntax.want || fail "syntax text: $(cat syntax.out)"
head -1 syntax.out | grep -q "^Tidewire $version - A complete" || fail "banner: $(head -1 syntax.out)"
tail -1 syntax.out | grep -q "^Tidewire $version " || fail "closing line: $(tail -1 syntax.out)"
for first in '?' '/?' '-?'; do
  "$prog" "$first" DATA.BIN | cmp -s - syntax.out || fail "syntax for $first"
done

# Switches only: the banner, the title, an empty line, nothing else.
"$prog" -D >none.out; rc=$?
[ "$rc" -eq 0 ] || fail "-D alone: exit $rc"
[ "$(wc -l <none.out)" -eq 4 ] && [ -z "$(tail -1 none.out)" ] || fail "-D alone printed: $(cat none.out)"

# Console lines of an encoding run in three parts.
head -c 100 /dev/urandom >DATA.BIN
out=$("$prog" -L1 DATA.BIN | sed -n '5,$p'); rc=$?
[ "$rc" -eq 0 ] || fail "encode: exit $rc"
printf '%s\n' "$out" | grep -Eqx "$time_re encoding DATA.BIN" || fail "encoding line: $out"
for n in 001 002 003; do
  printf '%s\n' "$out" | grep -Eqx "$time_re creating file DATA.$n" || fail "creating $n: $out"
  [ -f DATA.$n ] || fail "no DATA.$n"
done
[ "$(grep -c $'\r$' DATA.001)" -eq "$(wc -l <DATA.001)" ] || fail "DATA.001 has lines without CR LF"
mkdir back && cd back || exit 1
out=$("$prog" -D ../DATA | sed -n '5,$p')
cmp -s DATA.BIN ../DATA.BIN || fail "multi-part round trip differs"
printf '%s\n' "$out" | grep -Eqx "$time_re processing ../DATA.001" || fail "processing line: $out"
printf '%s\n' "$out" | grep -Eqx "$time_re decoding DATA.BIN" || fail "decoding line: $out"
cd .. || exit 1

# A bigger file in parts of 50 lines, and odd sizes.
for size in 0 1 44 45 46 2249 2250 2251 300001; do
  rm -rf rt && mkdir rt && cd rt || exit 1
  head -c "$size" /dev/urandom >in.bin
  "$prog" -L50 in.bin >/dev/null
  mkdir d && cd d && "$prog" -D ../in >/dev/null && cd .. || exit 1
  cmp -s in.bin d/in.bin || fail "round trip of $size bytes differs"
  cd .. || exit 1
done

if ! command -v uuencode >/dev/null || ! command -v uudecode >/dev/null; then
  fail "uuencode/uudecode (sharutils) not installed; scripts/setup installs them"
else
  # One part (-L0) decodes with the standard uudecode.
  for size in 0 1 2 3 1000 123457; do
    rm -rf x && mkdir x && cd x || exit 1
    head -c "$size" /dev/urandom >ONE.BIN
    "$prog" -L0 ONE.BIN >/dev/null
    [ -f ONE.001 ] && [ ! -f ONE.002 ] || fail "-L0 of $size bytes: not one part"
    uudecode -o std.out ONE.001 || fail "uudecode refused the part of $size bytes"
    cmp -s std.out ONE.BIN || fail "uudecode of $size bytes differs"
    # And the standard encoding decodes in single-file mode.
    uuencode ONE.BIN STD.BIN >STD.UUE
    mkdir d && cd d || exit 1
    out=$("$prog" -D ../STD.UUE | sed -n '5,$p')
    cmp -s STD.BIN ../ONE.BIN || fail "twuue -D of uuencode output ($size bytes) differs"
    printf '%s\n' "$out" | grep -Eqx "$time_re decoding STD.BIN" || fail "std decode line: $out"
    cd ../.. || exit 1
  done
fi

# A missing part: one processing line, nothing created, exit 0.
out=$("$prog" -D NOSUCH | sed -n '5,$p'); rc=$?
[ "$rc" -eq 0 ] || fail "missing part: exit $rc"
printf '%s\n' "$out" | grep -Eqx "$time_re processing NOSUCH.001" || fail "missing part: $out"

# Inputs that are not ordinary files are refused at once (exit 1): a FIFO
# would block, /dev/zero would never end and its parts would go to /dev.
mkfifo PIPE.BIN
ln -s /dev/zero ZERO.BIN
for input in PIPE.BIN ZERO.BIN /dev/zero; do
  timeout 10 "$prog" -L1 "$input" >special.out; rc=$?
  [ "$rc" -eq 1 ] || fail "$input: exit $rc"
  grep -Eqx "$time_re cannot encode $input: not a regular file" special.out ||
    fail "$input: $(cat special.out)"
done
[ -e ZERO.001 ] || [ -e PIPE.001 ] && fail "parts written for a special file"
mkfifo FIFO.001
timeout 10 "$prog" -D FIFO >special.out; rc=$?
[ "$rc" -eq 1 ] || fail "-D of a FIFO part: exit $rc"

# Decoding into a name that is a directory: a message and exit 1.
mkdir -p into && cd into || exit 1
printf 'section 001\r\n\r\nbegin 644 OUT\r\n#0V%%T\r\n`\r\nend\r\n' >P.001
mkdir OUT
"$prog" -D P >dir.out; rc=$?
[ "$rc" -eq 1 ] || fail "-D into a directory: exit $rc"
grep -Eqx "$time_re cannot decode into OUT: it is a directory" dir.out || fail "-D into a directory: $(cat dir.out)"
rmdir OUT
"$prog" -D P >/dev/null; rc=$?
[ "$rc" -eq 0 ] && [ "$(cat OUT)" = Cat ] || fail "-D into OUT: exit $rc, $(cat OUT)"
cd .. || exit 1

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "twuue end-to-end: all passed"
