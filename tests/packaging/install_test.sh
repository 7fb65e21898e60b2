#!/usr/bin/env bash
# `cmake --install` with a prefix and DESTDIR, as a sysop or a packager runs
# it: every program, its man page and its completion land under the prefix,
# the programs run from there, and the pages name the folders of that
# prefix. Argument: the build folder.
set -u
build=${1:?usage: install_test.sh BUILD-DIR}
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
dest=$(mktemp -d) || exit 1
trap 'rm -rf "$dest"' EXIT
prefix=/opt/tidewire
log=$(DESTDIR=$dest cmake --install "$build" --prefix "$prefix" 2>&1) || { echo "$log" >&2; exit 1; }
root=$dest$prefix
version=${TW_VERSION:?}

installed=0
for p in twtools twsetup twuue twcrc32 uunames bgfax2tw bitfx2tw twedit; do
  if [ ! -x "$build/bin/$p" ]; then
    [ ! -e "$root/bin/$p" ] || fail "$p installed but not built"
    [ ! -e "$root/share/man/man1/$p.1" ] || fail "the page of $p installed without $p"
    continue
  fi
  installed=$((installed + 1))
  [ "$("$root/bin/$p" --version 2>&1)" = "$p (Tidewire) $version" ] || fail "$p --version from $root/bin"
  # --help is answered before the program's own words: no banner, no file.
  mkdir "$dest/run"
  help=$(cd "$dest/run" && "$root/bin/$p" --help 2>&1) || fail "$p --help: exit code"
  [[ $help == "Usage: $p "* ]] || fail "$p --help: ${help%%$'\n'*}"
  [ -z "$(ls -A "$dest/run")" ] || fail "$p --help left files: $(ls -A "$dest/run")"
  rm -rf "$dest/run"
  [ -e "$root/share/man/man1/$p.1" ] || fail "no man page for $p"
  [ -f "$root/share/bash-completion/completions/$p" ] || fail "no completion for $p"
done
[ "$installed" -ge 7 ] || fail "only $installed programs installed"
for page in man5/tw.cfg.5 man5/tidewire-paths.5 man7/tidewire.7; do
  [ -f "$root/share/man/$page" ] || fail "no $page"
done
grep -qF "$prefix/share/tidewire/dist/" "$root/share/man/man7/tidewire.7" ||
  fail "tidewire.7 does not name the data folder of $prefix"
grep -qF "Tidewire $version" "$root/share/man/man1/twtools.1" || fail "twtools.1 lacks the version"
[ -f "$root/share/doc/tidewire/README.md" ] || fail "no README.md"
[ -z "$(find "$dest" -path "$root" -prune -o -type f -print)" ] ||
  fail "files outside the prefix: $(find "$dest" -path "$root" -prune -o -type f -print)"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "install: $installed programs with their pages and completion under $prefix"
