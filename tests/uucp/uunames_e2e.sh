#!/bin/sh
# Runs the uunames program in a scratch directory and checks TWOUT.TXT and
# the exit codes. Argument: the program to run.
set -u
prog=${1:?usage: uunames_e2e.sh PROGRAM}
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect CODE TEXT ARGS...: exit code CODE and TWOUT.TXT holding exactly TEXT.
expect() {
  want_rc=$1 want_text=$2
  shift 2
  rm -f TWOUT.TXT
  "$prog" "$@" >/dev/null
  rc=$?
  [ "$rc" -eq "$want_rc" ] || fail "$*: exit $rc, wanted $want_rc"
  [ -f TWOUT.TXT ] || { fail "$*: no TWOUT.TXT"; return; }
  printf '%s' "$want_text" | cmp -s - TWOUT.TXT ||
    fail "$*: TWOUT.TXT holds '$(cat TWOUT.TXT)', wanted '$want_text'"
}

# Mode 2, as twtools calls it for the jobs of a UUPC link.
expect 0 'uplink/D/#p&f)4}' 2 mynode uplink nulo D.mynodeN0001
expect 0 'uplink/C/#p&f)4}' 2 mynode uplink nulo C.mynodeN0001
expect 0 'uplink/D/#p&f)62' 2 mynode uplink nulo D.mynodeN000r
expect 0 'uplink/D/3{$}%2i' 2 mynode uplink nulo D.uplinkN00ff

# Mode 1, without the UNIX name.
expect 0 'D.mynodeN0001' 1 mynode uplink 'uplink/D/#p&f)4}'

# Any other mode: an empty answer.
expect 0 '' 3 mynode uplink nulo D.mynodeN0001

# Three arguments: the banner, and TWOUT.TXT stays as it was.
printf 'old answer' >TWOUT.TXT
banner=$("$prog" 2 mynode uplink)
rc=$?
[ "$rc" -eq 0 ] || fail "banner: exit $rc"
case $banner in
  UUNAMES*) ;;
  *) fail "banner: '$banner'" ;;
esac
printf 'old answer' | cmp -s - TWOUT.TXT || fail "banner: TWOUT.TXT changed"

# Not mappable: exit 69, no TWOUT.TXT written.
rm -f TWOUT.TXT
"$prog" 1 mynode uplink 'downlink/D/#p&f)4}' >/dev/null
rc=$?
[ "$rc" -eq 69 ] || fail "not mappable: exit $rc, wanted 69"
[ ! -e TWOUT.TXT ] || fail "not mappable: TWOUT.TXT written"

# TWOUT.TXT that cannot be created: exit 1.
mkdir TWOUT.TXT
"$prog" 2 mynode uplink nulo D.mynodeN0001 >/dev/null
rc=$?
[ "$rc" -eq 1 ] || fail "unwritable TWOUT.TXT: exit $rc, wanted 1"
rmdir TWOUT.TXT

[ "$failures" -eq 0 ] || exit 1
echo "uunames e2e: all passed"
