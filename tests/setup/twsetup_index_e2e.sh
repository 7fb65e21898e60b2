#!/bin/sh
# twsetup --index on a scratch tree: the passes of the request files, the
# exit codes and the one-line reasons. Argument: the program.
set -u
prog=${1:?usage: twsetup_index_e2e.sh PROGRAM}
prog=$(cd "$(dirname "$prog")" && pwd)/$(basename "$prog")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
unset TW

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Without a TW.CFG nothing is run.
"$prog" --dir "$work" --index >"$work/out" 2>"$work/err"
[ $? = 1 ] || fail "no TW.CFG: exit code"
grep -qF "twsetup: $work/TW.CFG does not exist; no request was run" "$work/err" || fail "no TW.CFG: $(cat "$work/err")"

mkdir "$work/areas"
"$prog" --dir "$work" --set "AreasPath=$work/areas/" "LogType=0" || fail "--set"

# FOLDERS.TW with the areas ZED and ALPHA, a request for it and a stray one.
python3 - "$work/areas/FOLDERS.TW" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    for name in (b"ZED", b"ALPHA"):
        rec = bytearray(7824)
        rec[0] = len(name)
        rec[1:1 + len(name)] = name
        f.write(rec)
PY
: >"$work/areas/FOLDERS.NOW"
: >"$work/areas/STRAY.NOW"

"$prog" --dir "$work" --index >"$work/out" 2>"$work/err"
[ $? = 1 ] || fail "a refused request: exit code"
printf 'Sorting Areas database   ....\nCreating Areas database indexes.\n' >"$work/want"
cmp -s "$work/out" "$work/want" || fail "progress lines: $(cat "$work/out")"
[ "$(cat "$work/err")" = "twsetup: STRAY.NOW: STRAY is not the List Userbase of an area in FOLDERS.TW; the request was left in place" ] ||
  fail "reason: $(cat "$work/err")"
[ -e "$work/areas/FOLDERS.NOW" ] && fail "FOLDERS.NOW was not removed"
[ -e "$work/areas/STRAY.NOW" ] || fail "STRAY.NOW was removed"
[ "$(head -c 6 "$work/areas/FOLDERS.TW" | tail -c 5)" = ALPHA ] || fail "FOLDERS.TW not sorted"
[ "$(wc -c <"$work/areas/FOLDERS.NDX" | tr -d ' ')" = 120 ] || fail "FOLDERS.NDX"

# Nothing left to do: exit 0, no output.
rm "$work/areas/STRAY.NOW"
"$prog" --dir "$work" --index >"$work/out" 2>"$work/err" || fail "nothing to do: exit code"
[ -s "$work/out" ] && fail "nothing to do printed $(cat "$work/out")"
[ -s "$work/err" ] && fail "nothing to do: $(cat "$work/err")"

# The previous release's TW.CFG (16647 bytes; the directories sit where
# they sit today) is upgraded first, and then its requests are run.
head -c 16647 "$work/TW.CFG" >"$work/old.cfg" && mv "$work/old.cfg" "$work/TW.CFG"
: >"$work/areas/FOLDERS.NOW"
"$prog" --dir "$work" --index >"$work/out" 2>"$work/err" || fail "old TW.CFG: exit code $(cat "$work/err")"
[ "$(cat "$work/err")" = "twsetup: Updating old configuration. Wait..." ] || fail "old TW.CFG: $(cat "$work/err")"
[ "$(wc -c <"$work/TW.CFG" | tr -d ' ')" = 16679 ] || fail "old TW.CFG was not upgraded"
[ "$(wc -c <"$work/TW.OLD" | tr -d ' ')" = 16647 ] || fail "TW.OLD does not hold the old file"
[ -e "$work/areas/FOLDERS.NOW" ] && fail "old TW.CFG: FOLDERS.NOW was not run"

"$prog" --dir "$work" --index --list >/dev/null 2>&1
[ $? = 2 ] || fail "--index with another option is a usage error"

[ "$failures" = 0 ] && echo "twsetup --index: all checks passed"
exit "$failures"
