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

# RemoteAccess imports: switches (1 MGROUPS.RA, 2 overwrite, 4 areas and
# groups there before, 8 the file as given, 16 the database cut, 32 a short
# CONFIG.RA); for MESSAGES.RA then the number of address slots, the slots
# and the records.
def at(record, offset, data):
    return record[:offset] + data + record[offset + len(data):]


def ra_area(name, kind, attribute=0, address=0, read=0, write=0, sysop=0, origin="", jam="",
            group=0):
    r = bytes(224)
    for offset, data in ((4, pstr(name, 40)), (45, bytes([kind])), (47, bytes([attribute])),
                         (52, struct.pack("<H", read)), (62, struct.pack("<H", write)),
                         (72, struct.pack("<H", sysop)), (82, pstr(origin, 60)),
                         (143, bytes([address])), (145, pstr(jam, 60)),
                         (206, struct.pack("<H", group))):
        r = at(r, offset, data)
    return r


def ra_group(name, security):
    return at(at(bytes(153), 2, pstr(name, 40)), 43, struct.pack("<H", security))


slots = struct.pack("<4H", 2, 250, 1, 0) + struct.pack("<4H", 2, 250, 2, 5)
areas = (ra_area("  Local Chat ", 2, 0, 1, 10, 20, 30, "  My BBS  ", "C:\\RA\\CHAT", 3)
         + ra_area("Mail", 1, 0x80) + ra_area("Users", 3) + ra_area("Comp News", 4, 0x80, 7)
         + ra_area("local chat", 9, 0, 255))
put("ra_import", "messages", bytes([4, 2]) + slots + areas)
put("ra_import", "messages_overwrite", bytes([2, 1]) + slots[:8] + areas[:224 * 2])
put("ra_import", "messages_cut", bytes([8 | 16 | 4, 0]) + areas[:300])
put("ra_import", "messages_short_config", bytes([32, 2]) + slots + areas[:224])
groups = ra_group("Local", 10) + ra_group("Net", 20) + ra_group("Third", 30) + ra_group("", 1)
put("ra_import", "groups", bytes([1 | 4]) + groups)
put("ra_import", "groups_overwrite", bytes([1 | 2]) + groups)
put("ra_import", "groups_cut", bytes([1 | 4 | 8 | 16]) + groups[:200])
# The RemoteAccess layouts are the last three of records.h.
put("records", "ra_area", bytes([35]) + areas[:224])
put("records", "ra_config", bytes([36]) + bytes(1178) + slots)
put("records", "ra_group", bytes([37]) + groups[:153])

# AREAS.BBS: switches (1 message base entries, 2 only nodes, 4 overwrite,
# 8 two areas there before), then the file.
AREAS = ("; AREAS.BBS of a sample system\r\n"
         "12  FIDO.SYSOP  2:250/1 7 .1 3:100/2 2:250/7\r\n"
         "$C:\\SQUISH\\LOCAL  Local 2:250/9\r\n"
         "!C:\\JAM\\GAMES\tGames\t250/3\r\n"
         "P  NO.BASE\r\n"
         "C:\\MSG\\NET Net 2:250/1.2 .3\r\n"
         ";  a comment\r\n"
         "\r\n"
         "999 TOO.BIG 1:1/1\r\n")
put("areas_bbs", "bases", "\x09" + AREAS)
put("areas_bbs", "only_nodes", "\x0b" + AREAS)
put("areas_bbs", "overwrite", "\x0c" + AREAS.replace("\r\n", "\n"))
put("areas_bbs", "names_only", "\x00" + "first line\nFIDO.SYSOP 2:250/1\nLOCAL\n")

# TICK210.CFG: the main address, then areas with their node lines.
put("tick210", "tick210.cfg",
    "; TICK 2.10 configuration\r\n"
    "ZONE 2\r\nNET 250\r\nNODE 5\r\nPOINT 0\r\n"
    "AREA C:\\FILES\\GAMES Games\r\n2:250/7 &\r\n2:250/9 * C H\r\n250/10\r\n"
    "AREA \\FILES\\UTIL Utilities.Area\r\n\t2:250/7\r\n"
    "AREA C:\\FILES\\GAMES2 games\r\n2:250/11\r\n\x1a")
put("tick210", "point.cfg", "zone 1\nnet 100\npoint 3\nnode 2\narea d:\\tic\\nodiff NODEDIFF\n1:100/1\n")
put("tick210", "outside.cfg", "AREA /srv/files FILES\nAREA ..\\UP UP\n1:1/1\n")

# TW.DSK: the seeds in corpus/tw_dsk/ are desktops saved by twedit itself
# (the file after its signature): the clipboard alone; an editor, the
# calendar, the calculator, the character map and two histories; a dialog
# of every kind of control; and the second cut short. The stream encoding
# of the windows is the build's own, so they are not written here.
