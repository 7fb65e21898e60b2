#!/usr/bin/env bash
# TWTOOLS COMPILE and DUMP run as a sysop would: real binaries, a temporary
# tree, TW.CFG written by twsetup, a nodelist with LF line ends.
set -euo pipefail
BIN=${TW_BIN_DIR:?}
[ -x "$BIN/twsetup" ] || { echo "FAIL: $BIN/twsetup is needed to write TW.CFG"; exit 1; }
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
export TW_CONSOLE=plain
fail() { echo "FAIL: $*"; exit 1; }
expect() {  # expect "text" file
  grep -qF -- "$1" "$2" || { echo "--- $2:"; cat "$2"; fail "missing: $1"; }
}
reject() {  # reject "text" file
  if grep -qF -- "$1" "$2"; then echo "--- $2:"; cat "$2"; fail "unexpected: $1"; fi
}

mkdir -p "$T/TW/NODELIST" "$T/FD" "$T/UUCP"
export TW="$T/TW"
"$BIN/twsetup" --dir "$T/TW" --set \
  "NodePath=$T/TW/NODELIST/" "FidoNodelist1=$T/FD/NODELIST" "FidoNodelist2=$T/FD/PRIVATE.LST" \
  "SecdNodelist1=$T/FD/OTHERNET" "SecdNodelist2=" \
  "PrimaryBbsNode=2:250/1" "SecondaryBbsNode=21:1/100" "UucpServerPath=$T/UUCP/" >/dev/null

printf '%s\n' \
  ';A Sample nodelist for Friday' \
  'Zone,2,Europe,Somewhere,Jane_Coordinator,-Unpublished-,300,XA' \
  'Host,250,Net_250,Berlin,Karl_Host,49-30-2,9600,CM' \
  ',10,BBS_Ten,Berlin,John_Q_Public,49-30-10,9600,V32B' \
  'Hub,100,The_Hub,Potsdam,Anna_Hub,49-331-1,9600,CM' \
  'Zone,1,North_America,Here,Bob_Zone,1-1,300' \
  'Host,250,Net_250_US,Boston,Al_US,1-2,300' > "$T/FD/NODELIST.123"
# Without a Zone or Host line of its own, the private list goes on in the
# zone and net where the public list ended.
printf 'Pvt,5,Private_Box,Berlin,Pete_Private,-Unpublished-,300' > "$T/FD/PRIVATE.LST"
cd "$T"

# Nodelist 2 has no list: its error line comes first, then nodelist 1.
"$BIN/twtools" compile -n2 -n1 >out 2>err || fail "exit code $?"
[ ! -s err ] || fail "stderr: $(cat err)"
grep -n "Compiling: Nodelist for\|Error compiling" out > order
[ "$(cut -d: -f1 --complement order | sed 's/^[0-9:]*  //')" = "$(printf '%s\n' \
  'Compiling: Nodelist for 21:1/100' 'Error compiling nodelist for 21:1/100' \
  'Compiling: Nodelist for 2:250/1')" ] || { cat out; fail "wrong order"; }
reject "Error compiling nodelist for 2:250/1" out
reject "Zone:" out
if grep -q $'\x1b' out; then fail "escape codes in piped output"; fi

D="$T/TW/NODELIST/FIDO_A"
[ "$(stat -c %s "$D/NODELIST.MDX")" -eq $((11 * 7)) ] || fail "NODELIST.MDX size"
[ "$(stat -c %s "$D/USERLIST.MDX")" -eq $((41 * 7)) ] || fail "USERLIST.MDX size"
[ "$(stat -c %s "$D/VALIDNDE.DAT")" -eq 310 ] || fail "VALIDNDE.DAT size"
# The first index record: 1:1/0 in the public list at byte 244 (LF line ends).
[ "$(od -An -tx1 -N11 "$D/NODELIST.MDX" | tr -d ' \n')" = "01000100000001f4000000" ] \
  || fail "first node record: $(od -An -tx1 -N11 "$D/NODELIST.MDX")"

"$BIN/twtools" COMPILE FOO -N1 >out
reject "Compiling" out
"$BIN/twtools" COMPILE -N1 FOO -N2 >out
[ "$(grep -c 'Compiling: Nodelist for' out)" -eq 2 ] || fail "-N1 FOO -N2 compiles both"

"$BIN/twtools" DUMP -N1 >out
expect "Dumping nodelist for 2:250/1" out
expect "Created: $T/TW/FIDO_A.TXT" out
[ "$(cat "$T/TW/FIDO_A.TXT")" = "$(printf '%s\r\n' '1:1/0 Bob Zone' '1:250/0 Al US' \
  '1:250/5 Pete Private' '2:2/0 Jane Coordinator' '2:250/0 Karl Host' '2:250/10 John Q Public' \
  '2:250/100 Anna Hub')" ] || { cat -A "$T/TW/FIDO_A.TXT"; fail "short dump"; }

"$BIN/twtools" DUMP -N1 L >out
expect "The Hub                                   Potsdam                                    49-331-1" "$T/TW/FIDO_A.TXT"
[ "$(grep -c -- '^-------------------------------' "$T/TW/FIDO_A.TXT")" -eq 7 ] || fail "long dump"

# The list changes: the compiled nodelist is stale and lists no nodes.
echo ',11,New,Berlin,Nora_New,1-1,300' >> "$T/FD/NODELIST.123"
"$BIN/twtools" DUMP -N1 >out
[ ! -s "$T/TW/FIDO_A.TXT" ] || fail "a stale nodelist lists nodes"
"$BIN/twtools" COMPILE -N1 >out
"$BIN/twtools" DUMP -N1 >out
expect "1:250/11 Nora New" "$T/TW/FIDO_A.TXT"

"$BIN/twtools" DUMP -U >out
expect "Dumping UUCP nodelist" out
expect "Created: $T/TW/UUCP1.TXT" out
[ -f "$T/TW/UUCP1.TXT" ] && [ ! -s "$T/TW/UUCP1.TXT" ] || fail "UUCP1.TXT without a database"

# On a terminal the progress line shows, redrawn at most ten times a second.
awk 'BEGIN { print "Zone,2,Europe,Somewhere,Jane,1-1,300";
  for (n = 1; n <= 300; n++) { print "Host," n ",Net,Town,Host_Sysop,1-1,300";
    for (i = 1; i <= 1000; i++) print "," i ",A_System,A_Town,Some_Sysop,1-1,9600,CM,XA" } }' \
  > "$T/FD/NODELIST.124"
rm "$T/FD/NODELIST.123"
start=$(date +%s%N)
TW_CONSOLE=terminal "$BIN/twtools" COMPILE -N1 >out
ms=$(( ($(date +%s%N) - start) / 1000000 ))
draws=$(grep -o 'Zone: ' out | wc -l)
[ "$draws" -ge 1 ] || fail "no progress on a terminal"
[ "$draws" -le $(( ms / 100 + 2 )) ] || fail "$draws redraws in $ms ms"
expect "Sorting nodes in memory" out
[ "$(stat -c %s "$D/NODELIST.MDX")" -eq $((11 * 300302)) ] || fail "large list (and the private one)"

echo "nodelist e2e: all passed"
