#!/usr/bin/env python3
"""Writes TIC records for the end-to-end test and the demo, and shows stored
netmail in readable form.

  tic_write_records.py area FILE NAME DESCRIPTION GROUP FLAGS1
  tic_write_records.py node FILE ADDRESS SYSOP FLAGS GROUPS
  tic_write_records.py areanode FILE ADDRESS FLAGS
  tic_write_records.py showmsg FILE...

Records are appended to FILE (TICAREAS.DAT, TICNODE.DAT, an area's .NTC).
Numbers may be written in hexadecimal (0x0600); GROUPS lists the group
letters the node may see ("AC"). Texts are taken as code page 437.
"""
import struct
import sys


def pstr(text, capacity):
    data = text.encode("cp437")[:capacity]
    return bytes([len(data)]) + data + b"\0" * (capacity - len(data))


def number(text):
    return int(text, 0)


def area(name, description, group, flags1):
    rec = (pstr(name.upper(), 16) + pstr(description, 80) + pstr("", 79) + pstr("", 40)
           + pstr("", 40) + pstr("", 80) + b"\0" + struct.pack("<H", 0) + pstr("", 80)
           + pstr("", 51) + group.upper().encode("ascii")[:1]
           + struct.pack("<HH", number(flags1), 0))
    assert len(rec) == 482
    return rec


def node(address, sysop, flags, groups):
    seen = bytes(1 if chr(ord("A") + g) in groups.upper() else 0 for g in range(26))
    rec = (pstr(address, 40) + pstr(sysop, 35) + pstr("", 8) + pstr("", 8) + seen
           + struct.pack("<HH", number(flags), 0))
    assert len(rec) == 125
    return rec


def areanode(address, flags):
    rec = pstr(address, 40) + struct.pack("<HH", number(flags), 0)
    assert len(rec) == 45
    return rec


def showmsg(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 190:
        print(f"{path}: too short for a message")
        return

    def text(a, b):
        return data[a:b].split(b"\0")[0].decode("cp437")

    attr = struct.unpack_from("<H", data, 186)[0]
    print(f"--- {path}")
    print(f"From:    {text(0, 36)}")
    print(f"To:      {text(36, 72)}")
    print(f"Subject: {text(72, 144)}")
    print(f"Date:    {text(144, 164)}    Attribute: 0x{attr:04X}")
    for line in data[190:].decode("cp437").split("\r"):
        print(line.replace("\x01", "^A"))


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    kind, args = argv[1], argv[2:]
    if kind == "showmsg":
        for p in args:
            showmsg(p)
        return
    makers = {"area": (area, 4), "node": (node, 4), "areanode": (areanode, 2)}
    if kind not in makers or len(args) != makers[kind][1] + 1:
        sys.exit(__doc__)
    make, _ = makers[kind]
    with open(args[0], "ab") as f:
        f.write(make(*args[1:]))


if __name__ == "__main__":
    main(sys.argv)
