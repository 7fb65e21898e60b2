# Demo fragment: twtools NET (sourced by scripts/demo with $DEMO and $BIN).
step "twtools NET: a netmail from the command line"
printf 'Hello from the demo.\r\nThe gateway is up.\r\n' > "$DEMO/TW/TXT/A.TXT"
"$BIN/twtools" NET -DSales_Office -N99:99/1 -SHello -T"$DEMO/TW/TXT/A.TXT"

step "twtools NET: a file attach by wildcard"
mkdir -p "$DEMO/FD/OUT"
echo "sample" > "$DEMO/FD/OUT/NEWS.ZIP"
"$BIN/twtools" NET -#FK -N2:250/20 -DBoss "-S$DEMO/FD/OUT/*.ZIP"

step "twtools NET: VIP and cost reports from a small sample cost log"
python3 "$ROOT/scripts/demo.d/write_cost_log.py" "$DEMO/TW/UUCP/TWCOST_1.DAT" \
  "Sales Office|99:99/1|joe@example.com|2048|0|1" \
  "Sales Office|99:99/1|joe@example.com|512|3|0" \
  "Other User|99:99/1|joe@example.com|100|1|0"
python3 - "$DEMO/TW/UUCP" <<'PY'
import struct, sys
def pstr(s, n):
    b = s.encode('cp437')[:n]
    return bytes([len(b)]) + b + bytes(n - len(b))
user = (struct.pack('<hhhh', 99, 99, 1, 0) + pstr("joe@example.com", 80) + pstr("Sales Office", 35) +
        b'A' + pstr("Demo customer", 80) + pstr("", 80) + bytes([0x81, 0, 0, 0, 0, 0]) +
        struct.pack('<HHB', 0x0011, 0, 0))
open(sys.argv[1] + "/TWUUCP_1.DAT", "wb").write(user)
PY
"$BIN/twtools" NET -IA -N2:250/10 -DJane_Sysop
"$BIN/twtools" NET -CSales_Office -N99:99/1 -M

step "The stored messages in $DEMO/FD/MAIL, in readable form"
python3 - "$DEMO/FD/MAIL" <<'PY'
import glob, os, struct, sys
def text(b): return b.split(b'\0', 1)[0].decode('cp437')
for path in sorted(glob.glob(sys.argv[1] + "/*.MSG"), key=lambda p: int(os.path.basename(p)[:-4])):
    data = open(path, 'rb').read()
    attr = struct.unpack_from('<H', data, 186)[0]
    print(f"--- {os.path.basename(path)}")
    print(f"From: {text(data[0:36])}  To: {text(data[36:72])}  Attr: {attr:#06x}")
    print(f"Subj: {text(data[72:144])}  Date: {text(data[144:164])}")
    for line in data[190:].rstrip(b'\0').decode('cp437').split('\r'):
        print(line.replace('\x01', '^A').rstrip('\n'))
PY
