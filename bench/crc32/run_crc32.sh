#!/usr/bin/env bash
# twcrc32 against the common CRC-32 tools and against merely reading the
# file, on a file in the page cache. Prints a side-by-side table.
#   bench/crc32/run_crc32.sh [BIN_DIR] [SIZE_MB]
# BIN_DIR defaults to build/bin, SIZE_MB to 1024. The file is made in
# /tmp (or TMPDIR) and deleted afterwards.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../../build/bin}
size_mb=${2:-1024}
runs=${RUNS:-3}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/twcrc32-bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
file=$tmp/data.bin
export TW_CONSOLE=none

echo "Making a ${size_mb} MB file in $tmp ..."
head -c "$((size_mb * 1048576))" /dev/urandom >"$file"
cat "$file" >/dev/null  # into the page cache

# best_of CMD...: the fastest of $runs runs, in seconds.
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

py_crc() {
  python3 -c 'import sys, zlib
c = 0
with open(sys.argv[1], "rb", buffering=0) as f:
    while True:
        b = f.read(1 << 22)
        if not b: break
        c = zlib.crc32(b, c)
print("%08X" % c)' "$1"
}

declare -a names times
add() { names+=("$1"); times+=("$2"); }

add "cat file > /dev/null" "$(best_of sh -c 'cat "$0" >/dev/null' "$file")"
add "twcrc32" "$(best_of "$bin/twcrc32" "$file")"
add "python3 zlib.crc32" "$(best_of py_crc "$file")"
if command -v 7z >/dev/null; then add "7z h -scrcCRC32" "$(best_of 7z h -scrcCRC32 "$file")"; fi
if command -v crc32 >/dev/null; then add "crc32 (perl)" "$(best_of crc32 "$file")"; fi
if command -v rhash >/dev/null; then add "rhash --crc32" "$(best_of rhash --crc32 "$file")"; fi

# Same value as Python?
want=$(py_crc "$file"); want=${want#0}
got=$(TW_CONSOLE=plain "$bin/twcrc32" "$file" | sed -n 's/.* is: //p')
[ "$got" = "$want" ] || { echo "CRC MISMATCH: twcrc32 $got, python $want" >&2; exit 1; }

read_ms=${times[0]}
printf '\nCRC-32 of %d MB in the page cache, best of %d runs, %d cores\n' "$size_mb" "$runs" "$(nproc)"
printf '%-24s %10s %10s %12s\n' "tool" "seconds" "GB/s" "x read time"
for i in "${!names[@]}"; do
  ms=${times[$i]}
  [ "$ms" -gt 0 ] || ms=1
  awk -v n="${names[$i]}" -v ms="$ms" -v mb="$size_mb" -v r="$read_ms" 'BEGIN {
    printf "%-24s %10.3f %10.2f %12.2f\n", n, ms / 1000, mb / 1024 / (ms / 1000), ms / (r > 0 ? r : 1) }'
done
