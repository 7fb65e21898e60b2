#!/usr/bin/env python3
"""Checks a UUCP data file with Python's standard mail parser.

usage: uucp_mail_check.py DATA_FILE BODY_FILE [--from ADDR] [--to ADDR]
                          [--cc ADDR]... [--reply-to ADDR] [--subject TEXT]

The data file must be one "From " envelope line followed by an RFC-822
message with LF line ends. The message is parsed (after the envelope line)
with the default policy of the email package; the headers must come out
without defects, and the body must equal BODY_FILE byte for byte. Exit code
0 when everything holds, 1 otherwise (the faults are printed).
"""
import argparse
import email.parser
import email.policy
import re
import sys


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("data")
    ap.add_argument("body")
    ap.add_argument("--from", dest="sender")
    ap.add_argument("--to")
    ap.add_argument("--cc", action="append", default=[])
    ap.add_argument("--reply-to")
    ap.add_argument("--subject")
    args = ap.parse_args()

    faults = []
    data = open(args.data, "rb").read()
    want_body = open(args.body, "rb").read()

    if b"\r" in data:
        faults.append("the data file holds CR characters")
    envelope, _, message = data.partition(b"\n")
    if not re.match(rb"^From \S+!\S+ .+ remote from \S+$", envelope):
        faults.append("bad envelope line: %r" % envelope)

    msg = email.parser.BytesParser(policy=email.policy.default).parsebytes(message)
    if msg.defects:
        faults.append("message defects: %r" % msg.defects)
    for name, value in msg.items():
        if getattr(value, "defects", None):
            faults.append("%s: defects %r" % (name, value.defects))

    for name in ("Date", "From", "Message-ID", "To", "Subject"):
        count = len(msg.get_all(name, []))
        if count != 1:
            faults.append("%s occurs %d times" % (name, count))
    if msg["Date"] is not None and msg["Date"].datetime is None:
        faults.append("Date does not parse: %r" % str(msg["Date"]))
    if msg["Message-ID"] is not None and not re.fullmatch(
            r"<[0-9a-f]{16}@[^@<>\s]+>", str(msg["Message-ID"])):
        faults.append("bad Message-ID: %r" % str(msg["Message-ID"]))

    def addresses(name):
        found = []
        for value in msg.get_all(name, []):
            found += [a.addr_spec for a in value.addresses]
        return found

    if args.sender is not None and addresses("From") != [args.sender]:
        faults.append("From: %r, wanted %r" % (addresses("From"), args.sender))
    if args.to is not None and addresses("To") != [args.to]:
        faults.append("To: %r, wanted %r" % (addresses("To"), args.to))
    if addresses("Cc") != args.cc:
        faults.append("Cc: %r, wanted %r" % (addresses("Cc"), args.cc))
    if args.reply_to is not None and addresses("Reply-To") != [args.reply_to]:
        faults.append("Reply-To: %r, wanted %r" % (addresses("Reply-To"), args.reply_to))
    if args.subject is not None and str(msg["Subject"]) != args.subject:
        faults.append("Subject: %r, wanted %r" % (str(msg["Subject"]), args.subject))

    body = msg.get_payload(decode=False)
    if isinstance(body, str):
        body = body.encode("ascii", "surrogateescape")
    if body != want_body:
        faults.append("body differs:\n%r\nwanted\n%r" % (body, want_body))

    for f in faults:
        print("%s: %s" % (args.data, f), file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
