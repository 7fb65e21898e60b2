#!/usr/bin/env bash
# twuue encoding and decoding against sharutils uuencode/uudecode on the
# same file, on one core. Prints a side-by-side table of wall time and
# process time (user + system of the program, from wait4).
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

# "wall cpu" in ms, each the best of the runs: the command is started by a
# small Python program that takes its times from wait4.
best_of() {
  python3 - "$runs" "$@" <<'PY'
import os, subprocess, sys, time
runs, cmd = int(sys.argv[1]), sys.argv[2:]
best_wall = best_cpu = None
for _ in range(runs):
    t0 = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    wall = (time.monotonic() - t0) * 1000
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: " + " ".join(cmd))
    cpu = (ru.ru_utime + ru.ru_stime) * 1000
    best_wall = wall if best_wall is None else min(best_wall, wall)
    best_cpu = cpu if best_cpu is None else min(best_cpu, cpu)
print("%.0f %.0f" % (best_wall, best_cpu))
PY
}

mkdir tw std
read -r enc_tw enc_tw_cpu < <(best_of "${one_core[@]}" sh -c 'cd tw && exec "$0" -L0 ../DATA.BIN' "$bin/twuue")
mv DATA.001 tw/ 2>/dev/null || true
read -r enc_std enc_std_cpu < <(best_of "${one_core[@]}" sh -c 'exec uuencode DATA.BIN DATA.BIN >std/DATA.UUE')
read -r dec_tw dec_tw_cpu < <(best_of "${one_core[@]}" sh -c 'cd tw && exec "$0" -D DATA.001' "$bin/twuue")
read -r dec_std dec_std_cpu < <(best_of "${one_core[@]}" sh -c 'exec uudecode -o std/DATA.OUT std/DATA.UUE')
cmp -s tw/DATA.BIN DATA.BIN || { echo "twuue round trip differs" >&2; exit 1; }
cmp -s std/DATA.OUT DATA.BIN || { echo "uudecode round trip differs" >&2; exit 1; }

printf '\nuuencode of %d MB on one core, best of %d runs (wall s, process s)\n' "$size_mb" "$runs"
printf '%-8s %10s %10s %14s %14s %10s\n' "" "twuue" "(cpu)" "sharutils" "(cpu)" "speed-up"
row() {
  awk -v n="$1" -v a="$2" -v b="$3" -v c="$4" -v d="$5" 'BEGIN {
    printf "%-8s %10.3f %10.3f %14.3f %14.3f %9.1fx\n", n, a/1000, b/1000, c/1000, d/1000, c/(a>0?a:1) }'
}
row encode "$enc_tw" "$enc_tw_cpu" "$enc_std" "$enc_std_cpu"
row decode "$dec_tw" "$dec_tw_cpu" "$dec_std" "$dec_std_cpu"
