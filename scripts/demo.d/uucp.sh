# UUCP links and the jobs of one postmaster report. Sourced by scripts/demo
# with $DEMO (the sample tree, TW.CFG in $DEMO/TW) and $BIN (build/bin).
#
# The postmaster report of TWTOOLS NET -P mails each UUCP link's postmaster
# over UUCP. Here twuucpdemo (the job writer of twtools on the command line,
# built into build/demo-bin) sends one sample text the same way.

UUCPDEMO="$BIN/../demo-bin/twuucpdemo"
if [ ! -x "$UUCPDEMO" ]; then
  step "UUCP: skipped, $UUCPDEMO is not built"
  return 0
fi
# uunames, for the UUPC link, is found along PATH or beside the program.
export PATH="$BIN:$PATH"

step "UUCP: the settings that matter, stored in TW.CFG"
"$BIN/twsetup" --dir "$DEMO/TW" --set UucpNodeName=pinewood \
  "UucpDomain[1]=pinewood.example" DefaultHost=uplink TimeZone=+0100 \
  "Organization=Pinewood Demo BBS" MaxRmailUsers=5 "UucpGrade[1]=N" >/dev/null
for f in UucpNodeName "UucpDomain[1]" DefaultHost UucpSpoolPath UucpServerPath; do
  printf '  %-16s %s\n' "$f" "$("$BIN/twsetup" --dir "$DEMO/TW" --get "$f")"
done

step "UUCP: three links in UNODES_1.DAT (Waffle, PCBoard with CNV, UUPC) and UROUTE_1.TXT"
"$UUCPDEMO" node UPLINK 0 postmaster@uplink.example
"$UUCPDEMO" node PCBLINK 1 sysop@pcb.example CNV
"$UUCPDEMO" node UUPCBOX 2 root@uupcbox.example
printf '; UUCP domain routing: link, then the domains it carries\r\nPCBLINK PCB.EXAMPLE\r\nUUPCBOX UUPCBOX.EXAMPLE\r\n' \
  >"$DEMO/TW/UUCP/UROUTE_1.TXT"
cat "$DEMO/TW/UUCP/UROUTE_1.TXT" | tr -d '\r'

step "UUCP: how addresses are routed"
"$UUCPDEMO" route someone@example.org sysop@host.pcb.example root@uupcbox.example \
  "Jane <jane@pinewood.example>" joe@p1.f2.n250.z2.pinewood.example

step "UUCP: one postmaster report to every link"
printf 'UUCP costs of the last 30 days\r\n\r\nCalls\t3\r\nBytes\t48213\r\n' >"$DEMO/report.txt"
printf -- '-- \r\nPinewood Demo BBS gateway\r\n' >"$DEMO/TW/TXT/FTUUCP.TXT"
"$UUCPDEMO" postmaster "$DEMO/report.txt"

step "twtools NET -P: each link's traffic from UUCOST_1.DAT to its postmaster"
python3 "$ROOT/scripts/demo.d/write_cost_log.py" "$DEMO/TW/UUCP/UUCOST_1.DAT" \
  "Jane Sysop|UPLINK|jane@pinewood.example|4096|0|1" \
  "Jane Sysop|UPLINK|jane@pinewood.example|1500|2|0" \
  "Jane Sysop|PCBLINK|jane@pinewood.example|700|1|0"
"$BIN/twtools" NET -P -N2:250/10

step "UUCP: the job files in the spool ('^M\$' marks CR LF, '\$' LF)"
(cd "$DEMO/TW/SPOOL" && find . -type f | sed 's|^\./||' | sort) | while read -r f; do
  printf -- '--- SPOOL/%s\n' "$f"
  cat -A "$DEMO/TW/SPOOL/$f"
done
printf -- '--- sequence files\n'
for f in "$DEMO"/TW/UUCP/*.SEQ; do printf '%s: %s\n' "$(basename "$f")" "$(tr -d '\r' <"$f")"; done
