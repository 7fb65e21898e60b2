#!/usr/bin/env bash
# twtools NET as a sysop runs it: a real TW.CFG, a netmail folder, a cost log.
set -euo pipefail
BIN=${TW_BIN_DIR:?}
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
export TW_CONSOLE=plain
fail() { echo "FAIL: $*"; exit 1; }
expect() {  # expect "text" file
  grep -qaF -- "$1" "$2" || { echo "--- $2:"; cat "$2"; fail "missing: $1"; }
}

mkdir -p "$T/TW/UUCP" "$T/MAIL" "$T/cwd"
"$BIN/twsetup" --dir "$T/TW" --set "MailPath=$T/MAIL/" "UucpServerPath=$T/TW/UUCP/" \
  "SysopName=Jane Sysop" "PrimaryBbsNode=2:250/10" "RescanSemaphore=$T/RESCAN.NOW" >/dev/null
export TW="$T/TW"
cd "$T/cwd"
printf 'Line one\r\n' > body.txt
echo "someone else's" > 1.COT

"$BIN/twtools" NET -DSales_Office -N99:99/1 -SHello -Tbody.txt -CSales >out 2>err \
  || fail "exit code $?"
[ -f "$T/MAIL/1.MSG" ] || fail "no message written"
expect "Sales Office" "$T/MAIL/1.MSG"
expect "Line one" "$T/MAIL/1.MSG"
expect "Processing Uucp Costs. Wait..." out
[ -f "$T/RESCAN.NOW" ] || fail "no rescan semaphore"
[ "$(cat 1.COT)" = "someone else's" ] || fail "a foreign .COT file was touched"
# No cost log: the report has nothing to send.
[ ! -f "$T/MAIL/2.MSG" ] || fail "a report without records was sent"

rm "$T/RESCAN.NOW"
"$BIN/twtools" NET -Tmissing.txt >out 2>err || fail "exit code $?"
[ ! -f "$T/MAIL/2.MSG" ] || fail "a message without a body file"
[ -f "$T/RESCAN.NOW" ] || fail "no rescan semaphore on a run that sends nothing"
echo "net e2e: ok"
