#!/usr/bin/env bash
# The man pages as the build writes them: groff (and mandoc and man, when
# installed) format every page without a warning, links lead to a page,
# nothing was left unfilled, every program has its page, and tw.cfg(5)
# describes exactly the fields that twsetup knows.
# Arguments: the folder of the pages (build/man), the folder of the programs.
set -u
pages=${1:?usage: man_lint_test.sh MAN-DIR BIN-DIR}
bin=$(cd "${2:?usage: man_lint_test.sh MAN-DIR BIN-DIR}" && pwd) || exit 1
export LC_ALL=C
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
cd "$pages" || exit 1
have_mandoc=false
command -v mandoc >/dev/null && have_mandoc=true
have_man=false
command -v man >/dev/null && have_man=true
$have_mandoc || echo "mandoc is not installed: its check is skipped"

count=0
for page in man[0-9]/*; do
  if [ -L "$page" ]; then
    [ -f "$(dirname "$page")/$(readlink "$page")" ] || fail "$page: the link leads nowhere"
    continue
  fi
  count=$((count + 1))
  out=$(groff -t -ww -man -Tutf8 -z "$page" 2>&1) || fail "$page: groff failed"
  [ -z "$out" ] || fail "$page: groff: $out"
  if $have_mandoc; then
    out=$(mandoc -T lint -W warning "$page" 2>&1) || fail "$page: mandoc: $out"
  fi
  if $have_man; then
    out=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "$page: man -l: $out"
  fi
  if grep -qE '@[A-Z_]+@' "$page"; then
    fail "$page: left unfilled: $(grep -oE '@[A-Z_]+@' "$page" | sort -u | paste -sd' ')"
  fi
done
[ "$count" -ge 10 ] || fail "only $count pages in $pages"

for p in twtools twsetup twuue twcrc32 uunames bgfax2tw bitfx2tw twedit; do
  [ -e "man1/$p.1" ] || fail "no man page for $p"
done

# tw.cfg(5): a .TP entry or a row of the switch table for every field.
documented=$(sed -n '/^\.SH FIELDS/,/^\.SH FILES/p' man5/tw.cfg.5 |
  awk 'prev == ".TP" && /^\.B / { print $2 } { prev = $0 }
       /^\\fB[A-Za-z0-9]+\\fP\t/ { sub(/^\\fB/, ""); sub(/\\fP.*/, ""); print }' | sort)
known=$( { TW=/nonexistent "$bin/twsetup" --dir /nonexistent --list 2>/dev/null |
           sed -e 's/=.*//' -e 's/\[.*//'; echo DefaultArea; } | sort -u)
[ -n "$known" ] || fail "twsetup --list listed no field"
missing=$(comm -13 <(echo "$documented") <(echo "$known") | paste -sd' ')
extra=$(comm -23 <(echo "$documented") <(echo "$known") | paste -sd' ')
[ -z "$missing" ] || fail "tw.cfg.5 does not describe: $missing"
[ -z "$extra" ] || fail "tw.cfg.5 describes fields that do not exist: $extra"
dups=$(echo "$documented" | uniq -d | paste -sd' ')
[ -z "$dups" ] || fail "tw.cfg.5 describes twice: $dups"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "man pages: $count pages clean"
