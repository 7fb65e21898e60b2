#!/usr/bin/env python3
"""Writes a small cost log of the gateway engine (177-byte records).

    write_cost_log.py FILE "user|address|internet address|bytes|days ago|inbound" ...
"""
import datetime
import struct
import sys


def pstr(text, capacity):
    data = text.encode('cp437')[:capacity]
    return bytes([len(data)]) + data + bytes(capacity - len(data))


today = datetime.date.today()
log = b''
for spec in sys.argv[2:]:
    user, address, internet, size, back, inbound = spec.split('|')
    day = today - datetime.timedelta(days=int(back))
    log += (pstr(user, 35) + pstr(address, 40) + pstr(internet, 80) +
            struct.pack('<iHHHhhhBBB', int(size), day.day, day.month, day.year,
                        10, 30, 0, 0, int(inbound), 0))
with open(sys.argv[1], 'wb') as out:
    out.write(log)
