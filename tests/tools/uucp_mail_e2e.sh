#!/usr/bin/env bash
# UUCP mail end to end: links of the three transfer programs in UNODES_1.DAT,
# one postmaster mailing through twuucpdemo (the job writer of twtools on
# the command line) with uunames for the UUPC link, and then:
#  - the job files each program expects, with their line ends (CR LF for
#    command files, LF for execute and data files);
#  - every data file read by Python's mail parser (uucp_mail_check.py);
#  - runs at the same time get sequences of their own and never touch a
#    TWOUT.TXT in the current directory.
set -u
bin=${TW_BIN_DIR:?TW_BIN_DIR not set}
src=${TW_SOURCE_DIR:?TW_SOURCE_DIR not set}
demo=$bin/../demo-bin/twuucpdemo
check=$src/tests/tools/uucp_mail_check.py
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
if [ ! -x "$demo" ]; then
  echo "FAIL: $demo is not built (tools/uucp_demo must be part of the build)" >&2
  exit 1
fi
[ -x "$bin/uunames" ] || { echo "FAIL: $bin/uunames is not built" >&2; exit 1; }
export PATH="$bin:$PATH"

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir UUCP SPOOL TXT
# An answer of uunames that belongs to someone else.
printf 'peer answer' >TWOUT.TXT

S=(--dir "$work" --set "UucpServerPath=$work/UUCP/" --set "UucpSpoolPath=$work/SPOOL/"
   --set "TxtPath=$work/TXT/" --set UucpNodeName=mynode
   --set "UucpDomain[1]=pinewood.example" --set DefaultHost=uplink
   --set TimeZone=+0100 --set "SysopName=Jane Sysop" --set "Organization=Pinewood Demo BBS")
run() { "$demo" "${S[@]}" "$@" 2>/dev/null; }

run node UPLINK 0 postmaster@uplink.example >/dev/null || fail "node UPLINK"
run node PCBLINK 1 sysop@pcb.example CNV >/dev/null || fail "node PCBLINK"
run node UUPCBOX 2 root@uupcbox.example >/dev/null || fail "node UUPCBOX"
printf 'PCBLINK PCB.EXAMPLE\r\nUUPCBOX UUPCBOX.EXAMPLE\r\n' >UUCP/UROUTE_1.TXT
printf 'First line\r\nTab\there\r\n\r\nLast line\r\n' >body.txt
printf -- '-- \r\nSent by the gateway\r\n' >TXT/FTUUCP.TXT
printf 'First line\nTab    here\n\nLast line\n-- \nSent by the gateway\n' >want.txt

run postmaster body.txt >postmaster.out || fail "postmaster run: exit $?"

expect_files() {
  local dir=$1
  shift
  local want got
  want=$(printf '%s\n' "$@" | sort)
  got=$(cd "SPOOL/$dir" 2>/dev/null && find . -type f | sed 's|^\./||' | sort)
  [ "$got" = "$want" ] || fail "SPOOL/$dir holds [$got], wanted [$want]"
}
expect_files UPLINK 1N0001.CMD 1N0001.DAT 1N0001.XQT
expect_files PCBLINK 0001.D 0001.X
expect_files UUPCBOX 'C/#P&F)4}' 'D/#P&F)4}' 'D/$ZAMJ6L)'

# Line ends: CR LF on every line of a command file, no CR anywhere else.
crlf_only() {
  local f=$1 lines crlf
  lines=$(wc -l <"$f")
  crlf=$(grep -c $'\r$' "$f")
  [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || fail "$f: $crlf of $lines lines end with CR LF"
}
lf_only() { ! grep -q $'\r' "$1" || fail "$1 holds CR"; }
crlf_only SPOOL/UPLINK/1N0001.CMD
crlf_only 'SPOOL/UUPCBOX/C/#P&F)4}'
for f in SPOOL/UPLINK/1N0001.DAT SPOOL/UPLINK/1N0001.XQT SPOOL/PCBLINK/0001.D \
         SPOOL/PCBLINK/0001.X 'SPOOL/UUPCBOX/D/#P&F)4}' 'SPOOL/UUPCBOX/D/$ZAMJ6L)'; do
  lf_only "$f"
done

[ "$(tr -d '\r' <SPOOL/UPLINK/1N0001.CMD)" = "S 1N0001.DAT D.mynodeN0001 postmast - 1N0001.DAT 0666
S 1N0001.XQT X.mynodeN0001 postmast - 1N0001.XQT 0666" ] || fail "UPLINK command file"
[ "$(tr -d '\r' <'SPOOL/UUPCBOX/C/#P&F)4}')" = "S D.mynodeN0001 D.mynodeN0001 postmast - D.mynodeN0001 0666
S D.mynodeN0001r X.mynodeN0001 postmast - D.mynodeN0001r 0666" ] || fail "UUPCBOX command file"
[ "$(cat SPOOL/PCBLINK/0001.X)" = "# Tidewire ${TW_VERSION:?}+
R postmast@pinewood.example
U postmast mynode
F D.mynode0001
I D.mynode0001
C rmail sysop@pcb.example" ] || fail "PCBLINK execute file: $(cat SPOOL/PCBLINK/0001.X)"
grep -qx 'C rmail postmaster@uplink.example' SPOOL/UPLINK/1N0001.XQT || fail "UPLINK rmail line"
grep -qx 'C rmail root@uupcbox.example' 'SPOOL/UUPCBOX/D/$ZAMJ6L)' || fail "UUPCBOX rmail line"

# Each data file is an Internet message.
mail_ok() {
  local file=$1 to=$2 link=$3
  python3 "$check" "$file" want.txt --from postmast@pinewood.example \
    --reply-to postmast@pinewood.example --to "$to" --subject "Uucp Costs for $link" ||
    fail "$file does not read as the mail sent"
}
mail_ok SPOOL/UPLINK/1N0001.DAT postmaster@uplink.example UPLINK
mail_ok SPOOL/PCBLINK/0001.D sysop@pcb.example PCBLINK
mail_ok 'SPOOL/UUPCBOX/D/#P&F)4}' root@uupcbox.example UUPCBOX

# Runs at the same time: every job gets a sequence of its own, and the
# UUPC names come from each run's own uunames answer.
for i in 1 2 3 4 5 6 7 8; do
  run send "Notice $i" body.txt postmaster@uplink.example >/dev/null &
  run send "Notice $i" body.txt root@uupcbox.example >/dev/null &
done
wait
[ "$(find SPOOL/UPLINK -name '*.CMD' | wc -l)" = 9 ] || fail "UPLINK: $(ls SPOOL/UPLINK)"
[ "$(find SPOOL/UUPCBOX/C -type f | wc -l)" = 9 ] || fail "UUPCBOX: $(find SPOOL/UUPCBOX)"
[ "$(find SPOOL/UUPCBOX/D -type f | wc -l)" = 18 ] || fail "UUPCBOX: $(find SPOOL/UUPCBOX)"
[ "$(tr -d '\r' <UUCP/UPLINK.SEQ)" = 9 ] || fail "UPLINK.SEQ holds $(cat UUCP/UPLINK.SEQ)"
[ "$(tr -d '\r' <UUCP/UUPCBOX.SEQ)" = 9 ] || fail "UUPCBOX.SEQ holds $(cat UUCP/UUPCBOX.SEQ)"
subjects=$(grep -h '^Subject:' SPOOL/UPLINK/*.DAT | sort | uniq | wc -l)
[ "$subjects" = 9 ] || fail "UPLINK data files: $subjects different subjects, wanted 9"
[ "$(cat TWOUT.TXT)" = 'peer answer' ] || fail "TWOUT.TXT in the current directory was changed"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "uucp mail e2e: ok"
