#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into corpus/<target>/.

The seeds are small, well-formed examples of each input (and a few damaged
ones), from which the fuzzer starts. Run again after changing a seed here.
"""
import binascii
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def pstr(text, capacity):
    b = text.encode("latin-1")[:capacity]
    return bytes([len(b)]) + b + bytes(capacity - len(b))


# Nodelists: the usual form, CR-only line ends, a long line, no zone line.
LIST = (";S Sample nodelist\r\n"
        "Zone,2,Europe,Somewhere,Jane_Coordinator,-Unpublished-,300,XA\r\n"
        "Host,250,Net_250,Berlin,Karl_Host,49-30-2,9600,CM\r\n"
        ",10,BBS_Ten,Berlin,John_Doe,49-30-10,9600,V32B\r\n"
        "Hub,100,Hub_Hundred,Potsdam,Tina_Three,49-331-3,2400\r\n"
        "Pvt,3,Private,Nowhere,Pat_Private,-Unpublished-,300\r\n"
        "\x1a")
put("nodelist", "list.txt", LIST)
put("nodelist", "cr_only.txt", LIST.replace("\r\n", "\r"))
put("nodelist", "long_line.txt",
    "Zone,1,North,Here,Zed_Zone,1-1,300\n,1," + "x" * 400 + ",Loc,Sy_Op,1-2,9600," + "F," * 80 + "\n")
put("nodelist", "no_zone.txt", ",1,A,B,C_D,1,300\n,000010,E,F,G_H,2,300\n,250 ,I,J,K_L,3,300\n")

# Record layouts: the first byte picks one of the layouts of records.h.
for i in range(17):
    put("records", "zero_%02d" % i, bytes([i]) + bytes(64))
    put("records", "full_%02d" % i, bytes([i]) + bytes([0xFF] * 400))
put("records", "text_02", bytes([2]) + pstr("John Doe", 35) + pstr("pw", 16) + b"\x34\x12\x18\x00")

# Stored messages: a header of 190 bytes and a body with kludge lines.
header = (pstr("Tidewire", 35)[1:] + b"\0" + b"Jane Sysop".ljust(36, b"\0")
          + b"FILE.ZIP".ljust(72, b"\0") + b"05 Mar 95  14:03:07\0"
          + struct.pack("<10H", 0, 10, 250, 10, 250, 0, 0, 0, 0x0111, 0) + bytes(4))
header = header[:190].ljust(190, b"\0")
put("stored_msg", "attach.msg", header + b"\x01MSGID: 2:250/10 1234abcd\rHello\r--- Tidewire\r\0")
put("stored_msg", "short.msg", header[:100])

# TIC and flow files: the name, a NUL, the text.
put("tic_flow", "tic.txt", "FILE.ZIP\0Area TEST\r\nFile FILE.ZIP\r\nDesc A file\r\n")
put("tic_flow", "flow.txt", "FILE.ZIP\0^C:\\TW\\TIC\\HOLD\\TEMP\\FILE.ZIP\r\n#C:\\TIC\\A.TIC\n\x8d")

# USERS.BBS: records of 1016 bytes, the name first.
def user(name):
    r = bytearray(pstr(name, 35) + bytes(1016 - 36))
    for i in range(36, 1016):
        r[i] = (i * 7) & 0xFF
    return bytes(r)
put("users_bbs", "three.bbs", user("Ann Able") + user("Bert Baker") + user("Cleo Cray"))
put("users_bbs", "cut.bbs", user("Ann Able") + user("Cut Off")[:500])

# Cost logs: a switch byte, then records of 177 bytes.
def cost(name, address, bytes_, day, month, year, processed=0, internet=""):
    return (pstr(name, 35) + pstr(address, 40) + pstr(internet, 80)
            + struct.pack("<iHHHhhhBBB", bytes_, day, month, year, 14, 3, 7, 0,
                          1 if internet else 0, processed))
log = (cost("Jane Sysop", "2:250/1", 12000, 5, 3, 1995)
       + cost("Jane Sysop", "2:250/1", 800, 6, 3, 1995, 1, "jane@example.org")
       + cost("", "UPLINK", 4096, 7, 3, 1995))
for switches in (0, 1, 3, 65, 127):
    put("cost_log", "log_%03d" % switches, bytes([switches]) + log)

# Fax logs: a BGFAX.LOG text, a BITFAXTX.LOG record, a FAXLOG.DAT record.
put("fax_log", "bgfax.log",
    "12-04 09:00 9600 x y FAX00000.FAX 555-0000 ENH BUSY\r\n"
    "12-05 14:30 14400 x y FAX00001.FAX 555-1234 ENH FINISHED\r\n")
rec = bytearray(b" " * 90)
for at, text in ((0, "Dec 05 95 14:30"), (17, "555-1234"), (39, "FAX00002.FAX"),
                 (53, "2"), (59, "14400"), (68, "OK")):
    rec[at:at + len(text)] = text.encode()
put("fax_log", "bitfax.log", bytes(rec) * 2)
put("fax_log", "faxlog.dat", pstr("12-05-95 14:30:10", 255))

# Uuencoded parts: section line, begin line, data, end.
data = bytes(range(100))
lines = [binascii.b2a_uu(data[i:i + 45], backtick=True).rstrip(b"\n") for i in range(0, 100, 45)]
part = b"section 001\r\n\r\nbegin 644 DATA.BIN\r\n" + b"\r\n".join(lines) + b"\r\n`\r\nend\r\n"
put("uue", "part1.uue", part)
put("uue", "mail.uue", b"From: someone\nSubject: file\n\nsection 1 of 2\n\n\nbegin 644 OUT.BIN\n#0V%T\n\n")

# UUCP spool names: own node, remote system, name.
put("uunames", "unix.txt", "mynode\0uplink\0D.mynodeN0001")
put("uunames", "path.txt", "mynode\0uplink\0/usr/spool/longfilename")
put("uunames", "dos.txt", "mynode\0uplink\0uplink/D/#p&f)4}")
