# Demo fragment, sourced by scripts/demo: a small TIC setup (two areas, two
# downlinks), the HELP and NOTIFY netmail to them, the hold maintenance and
# the BBS user export. Needs in TW.CFG: TicDirectory, MailPath, TxtPath,
# PacketPath, FidoServerPath, SysopName; TicMainNode and the group
# descriptions are set here.
TICW="python3 $ROOT/tests/tools/tic_write_records.py"
TICDIR="$DEMO/TW/TIC"

step "TIC: two areas and two downlinks in $TICDIR"
"$BIN/twsetup" --dir "$DEMO/TW" --set "TicMainNode=2:250/10" \
  "TicGroupDesc[1]=Fido network files" "TicGroupDesc[2]=BBS utilities" >/dev/null
rm -f "$TICDIR"/TICAREAS.DAT "$TICDIR"/TICNODE.DAT "$TICDIR"/*.NTC
$TICW area "$TICDIR/TICAREAS.DAT" NODEDIFF "Weekly nodelist differences" A 0
$TICW area "$TICDIR/TICAREAS.DAT" BBSUTILS "Door games and BBS utilities" B 0x4000
# 0x0600: notify and message function on; 0x0200: notify only.
$TICW node "$TICDIR/TICNODE.DAT" 2:250/20 "Anna Downlink" 0x0600 AB
$TICW node "$TICDIR/TICNODE.DAT" 2:250/30 "Bert Downlink" 0x0200 A
$TICW areanode "$TICDIR/NODEDIFF.NTC" 2:250/20 0x0070
$TICW areanode "$TICDIR/NODEDIFF.NTC" 2:250/30 0x0020
printf 'RAID commands go to the TIC robot at 2:250/10:\r\n  %%LIST    the areas you may use\r\n' \
  > "$DEMO/TW/TXT/RAIDHELP.TXT"

step "twtools TIC NOTIFY HELP 2:250/*"
before=$(ls "$DEMO/FD/MAIL")
"$BIN/twtools" TIC NOTIFY HELP '2:250/*'
for m in $(ls "$DEMO/FD/MAIL" | sort -n); do
  grep -qxF "$m" <<<"$before" || $TICW showmsg "$DEMO/FD/MAIL/$m"
done

step "twtools TIC MAINT: a TIC file without its netmail, a TEMP file nobody mentions"
# The mailer still has NODEDIFF.A22 to send to 2:250/20; STALE.ZIP is unused.
mkdir -p "$TICDIR/HOLD/TEMP"
printf 'Area NODEDIFF\r\nFile NODEDIFF.A22\r\n' > "$TICDIR/HOLD/0000ABCD.TIC"
echo data > "$TICDIR/HOLD/TEMP/NODEDIFF.A22"
echo data > "$TICDIR/HOLD/TEMP/STALE.ZIP"
printf '^%s\r\n' "$TICDIR/HOLD/TEMP/NODEDIFF.A22" > "$DEMO/FD/PACKET/00FA0014.FLO"
"$BIN/twtools" TIC MAINT
ls -R "$TICDIR/HOLD"

step "twtools RAUSER ALLUSERS.CTL 2:250/10 News_for_all $DEMO/RA"
python3 - "$DEMO/RA/USERS.BBS" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    for name in (b"Jane Sysop", b"Carl Caller", b"Dora Door"):
        f.write((bytes([len(name)]) + name).ljust(1016, b"\0"))
PY
mkdir -p "$DEMO/TW/FIDO/MSG"
"$BIN/twtools" RAUSER ALLUSERS.CTL 2:250/10 News_for_all "$DEMO/RA"
cat "$DEMO/TW/FIDO/MSG/ALLUSERS.CTL"
