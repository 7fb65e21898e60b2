#!/usr/bin/env bash
# twtools TIC NOTIFY/HELP/MAINT and RAUSER, run as a sysop would: the real
# binaries on a temporary tree, with TW.CFG written by twsetup --set.
set -euo pipefail
BIN=${TW_BIN_DIR:?}
SRC=${TW_SOURCE_DIR:?}
W="python3 $SRC/tests/tools/tic_write_records.py"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
export TW_CONSOLE=plain
fail() { echo "FAIL: $*"; exit 1; }
expect() {  # expect "text" file
  grep -qF -- "$1" "$2" || { echo "--- $2:"; cat "$2"; fail "missing: $1"; }
}
[ -x "$BIN/twsetup" ] || fail "twsetup is needed to write TW.CFG"

mkdir -p "$T"/{cfg,work,TIC/HOLD/TEMP,MAIL,OUT/00010002.PNT,TXT,FSERVER/MSG,RA}
"$BIN/twsetup" --dir "$T/cfg" --set \
  "TicDirectory=$T/TIC/" "MailPath=$T/MAIL/" "PacketPath=$T/OUT/" "TxtPath=$T/TXT/" \
  "FidoServerPath=$T/FSERVER/" "LogFile=$T/TW.LOG" "SysopName=Jane Sysop" \
  "TicMainNode=2:250/10" "TicGroupDesc[1]=Fido network files" "TicGroupDesc[2]=Utilities" \
  "RaidHelpText=RAIDHELP.TXT" >/dev/null
export TW="$T/cfg"
cd "$T/work"

# Two areas, three downlinks.
$W area "$T/TIC/TICAREAS.DAT" NODEDIFF "Nodelist differences" A 0
$W area "$T/TIC/TICAREAS.DAT" TOOLS "Tools for sysops" B 0x4000
$W node "$T/TIC/TICNODE.DAT" 2:250/20 "Ann Downlink" 0x0600 AB
$W node "$T/TIC/TICNODE.DAT" 2:250/200 "Bob Downlink" 0x0200 A
$W node "$T/TIC/TICNODE.DAT" 2:251/1 "Cy Elsewhere" 0x0600 A
$W areanode "$T/TIC/NODEDIFF.NTC" 2:250/20 0x0070
printf 'Send RAID commands to the TIC robot.\r\n' > "$T/TXT/RAIDHELP.TXT"

"$BIN/twtools" TIC NOTIFY HELP 2:250/2 >out || fail "exit code $?"
expect "Sending HELP to 2:250/20" out
expect "Sending NOTIFY to 2:250/20" out
expect "Sending NOTIFY to 2:250/200" out
if grep -q "2:251/1" out; then fail "2:251/1 is not chosen by 2:250/2"; fi
[ "$(ls "$T/MAIL" | wc -l)" -eq 3 ] || fail "expected three messages: $(ls "$T/MAIL")"
$W showmsg "$T/MAIL/1.MSG" "$T/MAIL/2.MSG" "$T/MAIL/3.MSG" >msgs
expect "Subject: HELP message for RAID usage" msgs
expect "Send RAID commands to the TIC robot." msgs
expect "Subject: List of Available TIC File Areas" msgs
expect "This is the List of TIC Areas available to 2:250/20" msgs
expect "*#$& NODEDIFF  Nodelist differences" msgs
expect "Group B: Utilities" msgs
expect "  TOOLS        Tools for sysops" msgs
expect "To:      Bob Downlink" msgs
ls "$T/work" | grep -q '\.\$\$\$$' && fail "temporary area list left behind"

# TIC alone shows its help page; NOTIFY without a pattern sends nothing.
"$BIN/twtools" TIC >out
expect " Syntax: TWTOOLS TIC NOTIFY/HELP <nodes>" out
"$BIN/twtools" tic notify >out
[ "$(ls "$T/MAIL" | wc -l)" -eq 3 ] || fail "TIC NOTIFY alone sent mail"

# Hold maintenance: TIC files without their attach go, TEMP files nobody
# mentions go.
rm -f "$T"/MAIL/*
printf 'File KEEP.ZIP\r\n' > "$T/TIC/HOLD/FILE0001.TIC"
printf 'File OLD.ZIP\r\n' > "$T/TIC/HOLD/FILE0002.TIC"
python3 - "$T/MAIL/5.MSG" <<'EOF'
import struct, sys
h = (b"Tidewire".ljust(36, b"\0") + b"Ann Downlink".ljust(36, b"\0")
     + b"C:\\TW\\TIC\\HOLD\\FILE0001.TIC".ljust(72, b"\0") + b"05 Mar 95 14:03:07".ljust(20, b"\0")
     + struct.pack("<HHHHHHIIHHH", 0, 20, 10, 1, 250, 250, 0, 0, 0, 0x0110, 0))
assert len(h) == 190
open(sys.argv[1], "wb").write(h + b"body\r")
EOF
for f in KEEP.ZIP OLD.ZIP FLOW.ZIP POINT.ZIP; do echo data > "$T/TIC/HOLD/TEMP/$f"; done
printf '^%s\r\n' "$T/TIC/HOLD/TEMP/FLOW.ZIP" > "$T/OUT/00FA0014.FLO"
printf '#%s\r\n' "$T/TIC/HOLD/TEMP/POINT.ZIP" > "$T/OUT/00010002.PNT/00000003.HLO"
"$BIN/twtools" TIC MAINT >out
expect "Updating TIC files in HOLD. Wait...." out
expect "Deleting TIC without attach: " out
expect "Deleting TEMP file without TIC: OLD.ZIP" out
[ -f "$T/TIC/HOLD/FILE0001.TIC" ] || fail "FILE0001.TIC has its attach"
[ ! -e "$T/TIC/HOLD/FILE0002.TIC" ] || fail "FILE0002.TIC should be gone"
for f in KEEP.ZIP FLOW.ZIP POINT.ZIP; do
  [ -f "$T/TIC/HOLD/TEMP/$f" ] || fail "$f is still mentioned"
done
[ ! -e "$T/TIC/HOLD/TEMP/OLD.ZIP" ] || fail "OLD.ZIP should be gone"
expect "Deleting TEMP file without TIC: OLD.ZIP" "$T/TW.LOG"

# RAUSER: three users, one control file.
python3 - "$T/RA/USERS.BBS" <<'EOF'
import sys
with open(sys.argv[1], "wb") as f:
    for name in (b"Ann Able", b"Bert Baker", b"Cleo Cray"):
        f.write((bytes([len(name)]) + name).ljust(1016, b"\0"))
EOF
"$BIN/twtools" RAUSER ALLUSERS.CTL 2:250/10 News_for_all "$T/RA" >out
expect "Processing...." out
printf '2:250/10 Jane Sysop\r\nNews for all\r\n2:250/10 Ann Able\r\n2:250/10 Bert Baker\r\n2:250/10 Cleo Cray\r\n' > want
cmp -s want "$T/FSERVER/MSG/ALLUSERS.CTL" || { od -c "$T/FSERVER/MSG/ALLUSERS.CTL"; fail "control file"; }
"$BIN/twtools" RAUSER ALLUSERS.CTL 2:250/10 Subject >out
expect " Syntax: TWTOOLS RAUSER DestFile NodeFrom Subject UsersDir" out
"$BIN/twtools" RAUSER ALLUSERS.CTL 2:250 Subject "$T/RA" >out
expect "Invalid Node: 2:250" out

