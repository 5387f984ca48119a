#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed programs
# from another folder, as a user would after `make install`:
#   run-install-test.sh BUILD-FOLDER WORK-FOLDER
set -u
build=$1 work=$2
rm -rf "$work" && mkdir -p "$work/elsewhere" || exit 2
prefix="$work/prefix"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; exit 1; }
for f in bin/telmix bin/telmix-convert bin/telmix-link bin/telmix-play share/telmix/TELMIX.TLX \
         share/applications/telmix.desktop share/mime/packages/telmix.xml \
         share/icons/hicolor/scalable/apps/telmix.svg \
         share/man/man1/telmix.1 share/man/man1/telmix-convert.1 share/man/man1/telmix-link.1 \
         share/man/man1/telmix-play.1; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
grep -q '^MimeType=application/x-hp48-grob;' "$prefix/share/applications/telmix.desktop" \
  || fail "the desktop entry does not open GROB files"
grep -q '^Exec=telmix %f' "$prefix/share/applications/telmix.desktop" || fail "desktop Exec"
for page in telmix telmix-convert telmix-link telmix-play; do
  out=$(MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1" 2> "$work/man.err")
  [ -s "$work/man.err" ] && fail "$page.1: $(cat "$work/man.err")"
  echo "$out" | grep -q "NAME" || fail "$page.1 does not render"
done

# From a folder with no resource file: the installed editor finds its own.
cd "$work/elsewhere" || exit 2
printf 'key Space\nwait 100\nkey Esc\nwait 50\nkey Enter\nexpect-exit\nexpect-output Telmix\n' > leave.play
"$prefix/bin/telmix-play" leave.play > out.txt 2> err.txt || fail "installed telmix-play: $(cat err.txt)"
grep -q "Impossible to find" out.txt && fail "the installed editor did not find TELMIX.TLX"
"$prefix/bin/telmix-convert" --version > /dev/null || fail "installed telmix-convert --version"
"$prefix/bin/telmix-link" --version > /dev/null || fail "installed telmix-link --version"
"$prefix/bin/telmix" --version > version.txt 2>&1 || fail "installed telmix --version"
grep -q "telmix" version.txt || fail "telmix --version prints no version"

[ "$failures" -eq 0 ] && echo "install: all checks passed"
exit $((failures > 0))
