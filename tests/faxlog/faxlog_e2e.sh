#!/usr/bin/env bash
# Runs the real converters the way the gateway does: each copied into a
# directory of its own with its control file beside it.
# Arguments: the bgfax2tw and bitfx2tw programs.
set -u
bg=${1:?usage: faxlog_e2e.sh BGFAX2TW BITFX2TW}
bit=${2:?usage: faxlog_e2e.sh BGFAX2TW BITFX2TW}
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
mkdir prog fax
cp "$bg" prog/bgfax2tw
cp "$bit" prog/bitfx2tw

# Syntax errors, exit code 0.
for p in bgfax2tw bitfx2tw; do
  name=$(echo "$p" | tr a-z A-Z)
  out=$(prog/$p); rc=$?
  [ "$rc" -eq 0 ] || fail "$p syntax: exit $rc"
  [ "$out" = "Syntax error. Correct: $name.EXE filename.FCX" ] || fail "$p syntax: '$out'"
  out=$(prog/$p A.FCX B.FCX)
  [ "$out" = "Syntax error. Correct: $name.EXE filename.FCX" ] || fail "$p two words: '$out'"
done

# BGFAX2TW: the control file's directory without the closing backslash.
printf '%s\r\n' "$work/fax" >prog/BGFAX2TW.CTL
printf 'older line\r\n12-05 14:30 14400 a b FAX00001.FAX 555-1234 ENH FINISHED\r\n' >fax/BGFAX.LOG
printf 'JOB\r\n' >job.fcx
prog/bgfax2tw job.fcx; rc=$?
[ "$rc" -eq 0 ] || fail "bgfax2tw: exit $rc"
year=$(date +%y)
want=$(printf 'JOB\r\n12-05-%s 14:30:00 555-1234             FAX00001.FAX ENH  14400 OK\r\n' "$year")
[ "$(cat job.fcx)" = "$want" ] || fail "bgfax2tw result: $(cat -A job.fcx)"
[ "$(stat -c %s fax/FAXLOG.DAT)" -eq 256 ] || fail "FAXLOG.DAT is not one 256-byte record"
prog/bgfax2tw job.fcx
[ "$(cat job.fcx)" = "$want" ] || fail "bgfax2tw second run appended"

# A missing fax control file: reported, exit 0, not created, tried again.
touch -d '2020-01-01 10:00:00' fax/BGFAX.LOG
out=$(prog/bgfax2tw gone.fcx); rc=$?
[ "$rc" -eq 0 ] || fail "missing fcx: exit $rc"
[ -n "$out" ] || fail "missing fcx: nothing printed"
[ ! -e gone.fcx ] || fail "missing fcx was created"
: >gone.fcx
prog/bgfax2tw gone.fcx
grep -q 'FAX00001.FAX' gone.fcx || fail "result lost after a failed append"

# BITFX2TW: 90-byte records, the last one counts.
printf '%s\\\r\n' "$work/fax" >prog/BITFX2TW.CTL
rec() { printf '%-17s%-22s%-14s%-6s%-9s%-22s' "$1" "$2" "$3" "$4" "$5" "$6"; }
{ rec 'Nov 30 95 08:00' First FAX00001.FAX 1 9600 BUSY; rec 'Dec 05 95 14:30' Second FAX00002.FAX 2 14400 OK; } >fax/BITFAXTX.LOG
[ "$(stat -c %s fax/BITFAXTX.LOG)" -eq 180 ] || fail "test records are not 90 bytes"
: >bit.fcx
prog/bitfx2tw bit.fcx; rc=$?
[ "$rc" -eq 0 ] || fail "bitfx2tw: exit $rc"
want=$(printf '12-05-95 14:30:00 Second               FAX00002.FAX 2    14400 OK      \r\n')
[ "$(cat bit.fcx)" = "$want" ] || fail "bitfx2tw result: $(cat -A bit.fcx)"

# An installed converter (here: one in a directory without a control
# file) takes the control file of the directory named by TW.
mkdir installed twdir
cp "$bg" installed/bgfax2tw
printf '%s\r\n' "$work/fax" >twdir/BGFAX2TW.CTL
rm -f fax/FAXLOG.DAT
: >tw.fcx
TW="$work/twdir" installed/bgfax2tw tw.fcx
grep -q 'FAX00001.FAX' tw.fcx || fail "control file in \$TW not used: $(cat -A tw.fcx)"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "fax log converters end-to-end: all passed"
