#!/usr/bin/env bash
# twuue encoding and decoding against sharutils uuencode/uudecode on the
# same file, on one core. Prints a side-by-side table.
#   bench/uue/run_uue.sh [BIN_DIR] [SIZE_MB]
# BIN_DIR defaults to build/bin, SIZE_MB to 200. The files are made in
# /tmp (or TMPDIR) and deleted afterwards.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../../build/bin}
bin=$(cd "$bin" && pwd)
size_mb=${2:-200}
runs=${RUNS:-3}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/twuue-bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export TW_CONSOLE=none
command -v uuencode >/dev/null && command -v uudecode >/dev/null ||
  { echo "sharutils (uuencode, uudecode) is not installed" >&2; exit 1; }
one_core=()
command -v taskset >/dev/null && one_core=(taskset -c 0)

cd "$tmp"
echo "Making a ${size_mb} MB file in $tmp ..."
head -c "$((size_mb * 1048576))" /dev/urandom >DATA.BIN
cat DATA.BIN >/dev/null

best_of() {
  local best="" t0 t1 t
  for _ in $(seq "$runs"); do
    t0=$(date +%s%N)
    "$@" >/dev/null
    t1=$(date +%s%N)
    t=$(((t1 - t0) / 1000000))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

mkdir tw std
enc_tw=$(best_of "${one_core[@]}" sh -c 'cd tw && "$0" -L0 ../DATA.BIN' "$bin/twuue")
mv DATA.001 tw/ 2>/dev/null || true
enc_std=$(best_of "${one_core[@]}" sh -c 'uuencode DATA.BIN DATA.BIN >std/DATA.UUE')
dec_tw=$(best_of "${one_core[@]}" sh -c 'cd tw && "$0" -D DATA.001' "$bin/twuue")
dec_std=$(best_of "${one_core[@]}" sh -c 'uudecode -o std/DATA.OUT std/DATA.UUE')
cmp -s tw/DATA.BIN DATA.BIN || { echo "twuue round trip differs" >&2; exit 1; }
cmp -s std/DATA.OUT DATA.BIN || { echo "uudecode round trip differs" >&2; exit 1; }

printf '\nuuencode of %d MB on one core, best of %d runs\n' "$size_mb" "$runs"
printf '%-10s %14s %14s %10s\n' "" "twuue (s)" "sharutils (s)" "speed-up"
awk -v a="$enc_tw" -v b="$enc_std" 'BEGIN { printf "%-10s %14.3f %14.3f %9.1fx\n", "encode", a/1000, b/1000, b/(a>0?a:1) }'
awk -v a="$dec_tw" -v b="$dec_std" 'BEGIN { printf "%-10s %14.3f %14.3f %9.1fx\n", "decode", a/1000, b/1000, b/(a>0?a:1) }'
