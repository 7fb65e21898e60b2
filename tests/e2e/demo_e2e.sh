#!/bin/bash
# The demo tour from start to end on the built programs, its output going
# to a file: every step runs, and nothing it prints carries escape codes.
set -u
ROOT=${TW_SOURCE_DIR:?}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
if ! DEMO_DIR="$WORK/demo" "$ROOT/scripts/demo" >"$WORK/out" 2>&1; then
  echo "FAIL: scripts/demo failed"
  tail -20 "$WORK/out"
  exit 1
fi
if grep -q $'\e' "$WORK/out"; then
  echo "FAIL: escape codes in the output of the demo:"
  grep -n $'\e' "$WORK/out" | head -5 | cat -v
  exit 1
fi
grep -qx "== Done. The sample tree is in $WORK/demo" "$WORK/out" || {
  echo "FAIL: the demo did not reach its end"
  tail -5 "$WORK/out"
  exit 1
}
echo "demo: passed"
