# twuue and twcrc32 in the demo tree. Sourced by scripts/demo with DEMO (the
# demo tree) and BIN (build/bin) set; works in its own subshell and folder.
(
  set -e
  dir="$DEMO/uue"
  rm -rf "$dir"
  mkdir -p "$dir/back"
  cd "$dir"
  # A sample holding every byte value, 25600 bytes.
  for i in $(seq 0 255); do printf "\\$(printf '%03o' "$i")"; done >BYTES.BIN
  for _ in $(seq 100); do cat BYTES.BIN; done >SAMPLE.BIN
  rm BYTES.BIN
  echo "== twuue: SAMPLE.BIN into parts of 100 lines"
  "$BIN/twuue" -L100 SAMPLE.BIN
  ls SAMPLE.0*
  echo "== twuue -D: the parts back into back/SAMPLE.BIN"
  (cd back && "$BIN/twuue" -D ../SAMPLE)
  if cmp -s SAMPLE.BIN back/SAMPLE.BIN; then
    echo "== decoded file is identical to the original"
  else
    echo "== decoded file DIFFERS from the original" >&2
    exit 1
  fi
  echo "== twcrc32 of both"
  "$BIN/twcrc32" SAMPLE.BIN
  "$BIN/twcrc32" back/SAMPLE.BIN
)
