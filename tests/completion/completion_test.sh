#!/usr/bin/env bash
# The bash completion of every program, fed command lines as bash would
# and checked by what it offers. twsetup's field names come from the real
# program. Arguments: the completion script, the folder of the programs.
set -u
script=${1:?usage: completion_test.sh COMPLETION-SCRIPT BIN-DIR}
bin=$(cd "${2:?usage: completion_test.sh COMPLETION-SCRIPT BIN-DIR}" && pwd) || exit 1
# shellcheck source=/dev/null
source "$script" || exit 1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir sub
: >body.txt
: >JOB.FCX
: >other.fcx
export TW="$work"  # twsetup lists the defaults: no TW.CFG here
failures=0

# What completing the last word of the line offers, sorted, one line.
offered() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  local spec fn
  spec=$(complete -p "$(basename "$1")" 2>/dev/null) || { echo "(no completion)"; return; }
  fn=${spec#*-F }
  fn=${fn%% *}
  "$fn" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd'|'
}

check() {  # check WANTED WORD... (WANTED: the offers joined by |)
  local want=$1
  shift
  local got
  got=$(offered "$@")
  if [ "$got" != "$want" ]; then
    echo "FAIL: $*<TAB>: got '$got', wanted '$want'" >&2
    failures=$((failures + 1))
  fi
}

twsetup="$bin/twsetup"
while IFS='#' read -r want line; do
  [ -z "$line" ] && continue
  # shellcheck disable=SC2086
  eval "check \"\$want\" $line"
done <<'CASES'
COMPILE|DUMP|NET|RAUSER|TIC#twtools ''
compile#twtools c
--help|--version#twtools --
-N1|-N2#twtools COMPILE ''
-N1|-N2|-U#twtools dump ''
L#twtools DUMP -n1 ''
#twtools DUMP -U ''
-Y#twtools NET -Z -Y
-Tbody.txt #twtools NET -Z -Tb
-tsub/#twtools NET -ts
-B#twtools NET -DBoss -B
HELP|MAINT|NOTIFY#twtools TIC ''
HELP|NOTIFY#twtools TIC maint ''
#twtools TIC NOTIFY 2:250/1 ''
#twtools TIC MAINT NOTIFY ''
sub/#twtools RAUSER ALL.CTL 2:250/10 News s
#twtools RAUSER ALL.CTL s
?#twtools FOO ''
--dir|--get|--help|--index|--list|--set|--version|/N|INSTALL#twsetup ''
--dir|--get|--help|--index|--list|--set|--version#twsetup --dir sub ''
sub/#twsetup --dir s
MailPath#$twsetup --get mailp
SysopName=#$twsetup --dir . --set sysopn
CfgId#$twsetup --get Aka[1] cfg
XlatTable[128]|XlatTable[129]#$twsetup --get xlattable[12
#$twsetup --list ''
--help|--version|-?|-D|-L#twuue -
-?|-D|-L#twuue -L10 -
--help|--version#twuue --
body.txt #twuue -L10 b
body.txt #twcrc32 b
#twcrc32 body.txt b
--help|--version#twedit --
JOB.FCX|other.fcx|sub/#bgfax2tw ''
JOB.FCX #bitfx2tw J
1|2#uunames ''
#uunames 2 ''
CASES

for p in twtools twsetup twuue twcrc32 uunames bgfax2tw bitfx2tw twedit; do
  complete -p "$p" >/dev/null 2>&1 || { echo "FAIL: no completion for $p" >&2; failures=$((failures + 1)); }
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "completion: all passed"
