#!/usr/bin/env bash
# Makes the Debian package from the build, installs it into the real system
# with dpkg, runs the installed programs as a user would, removes it again and
# checks that nothing of it is left:
#   run-deb-test.sh BUILD-FOLDER WORK-FOLDER
# It needs root (exit 77, skipped, otherwise) and leaves alone a telmix
# package that some other way installed. One run at a time on a machine,
# whichever tree it comes from (a lock in /run/lock); the package is purged
# however the run ends.
set -u
build=$(readlink -f "$1") work=$2
[ "$(id -u)" -eq 0 ] || { echo "SKIP: installing a package needs root"; exit 77; }
rm -rf "$work" && mkdir -p "$work/elsewhere" || exit 2
work=$(readlink -f "$work")
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

exec 9> /run/lock/telmix-package-test.lock
flock -w 300 9 || { echo "another package test holds the lock"; exit 1; }
# A run that was killed (a time-out) may have left its package behind: this
# mark says it was ours to purge.
mark=/run/lock/telmix-package-test.installed
installed() { dpkg-query -W -f='${db:Status-Status}' telmix 2>/dev/null | grep -qv '^not-installed$'; }
# dpkg refuses at once while apt or dpkg runs elsewhere: wait for it.
dpkg_retry() {
  local i out
  for i in $(seq 1 60); do
    out=$(dpkg "$@" 2>&1) && { echo "$out" > "$work/dpkg.log"; return 0; }
    echo "$out" | grep -q "lock" || { echo "$out" >&2; return 1; }
    sleep 2
  done
  echo "$out" >&2; return 1
}
if installed; then
  if [ -e "$mark" ]; then
    dpkg_retry --purge telmix || exit 1
  else
    echo "SKIP: a telmix package is installed on this machine; the test leaves it alone"
    exit 77
  fi
fi
rm -f "$mark"
cleanup() { if installed && [ -e "$mark" ]; then dpkg_retry --purge telmix; fi; rm -f "$mark"; }
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# gzip rather than xz: the same package, made in a few seconds.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" \
  -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
debs=("$work"/cpack/telmix_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -e "${debs[0]}" ] || { echo "FAIL: no package made"; cat "$work/cpack.log"; exit 1; }
deb=${debs[0]}
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || fail "no version in CPackConfig.cmake"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), not $version"
dpkg-deb -f "$deb" Depends | grep -q "libsdl2" || fail "Depends does not name SDL2: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q "libpng" || fail "Depends does not name libpng"
# libcups is opened at the first print, so no binary tells dpkg-shlibdeps of it.
dpkg-deb -f "$deb" Depends | grep -q "libcups2" || fail "Depends does not name libcups2"
dpkg-deb --ctrl-tarfile "$deb" | tar -t > "$work/control.txt"
grep -Eq 'postinst|prerm|postrm|preinst' "$work/control.txt" && fail "the package has maintainer scripts; registration is for the triggers"

# The package holds what `make install` puts under /usr, the manual pages
# compressed, and Debian's own files beside them.
DESTDIR="$work/staged" cmake --install "$build" --prefix /usr > "$work/install.log" 2>&1 \
  || { cat "$work/install.log"; exit 1; }
(cd "$work/staged" && find . -type f | sed 's|^\./|/|' | sort) > "$work/make-install.txt"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|; s|^\(/usr/share/man/.*\)\.gz$|\1|' \
  | grep -v '^/usr/share/doc/telmix/\|^/usr/share/lintian/' | sort > "$work/package.txt"
diff "$work/make-install.txt" "$work/package.txt" > "$work/contents.diff" \
  || fail "the package differs from make install (< make install, > package): $(cat "$work/contents.diff")"
for f in bin/telmix bin/telmix-convert bin/telmix-link bin/telmix-play share/telmix/TELMIX.TLX \
         share/applications/telmix.desktop share/mime/packages/telmix.xml \
         share/icons/hicolor/scalable/apps/telmix.svg share/man/man1/telmix.1; do
  grep -qx "/usr/$f" "$work/package.txt" || fail "/usr/$f not in the package"
done
grep -q '^/usr/share/metainfo/.*\.metainfo\.xml$' "$work/package.txt" || fail "no AppStream entry"
# Every program of the package has its manual page, is named among the
# AppStream entry's provided binaries and in the package's description.
description=$(dpkg-deb -f "$deb" Description)
for program in $(sed -n 's|^/usr/bin/||p' "$work/package.txt"); do
  grep -qx "/usr/share/man/man1/$program.1" "$work/package.txt" || fail "$program has no manual page in the package"
  grep -q "<binary>$program</binary>" "$work"/staged/usr/share/metainfo/*.metainfo.xml \
    || fail "the AppStream entry does not provide $program"
  [ "$program" = telmix ] || grep -qw -- "$program" <<< "$description" \
    || fail "the package's description does not name $program"
done
dpkg-deb -c "$deb" | grep -q ' ./usr/share/doc/telmix/copyright$' || fail "no copyright file"
# Every manual page names the version being packaged.
for page in "$work"/staged/usr/share/man/man1/*.1; do
  head -1 "$page" | grep -q "\"Telmix $version\"" || fail "$(basename "$page") does not say Telmix $version"
done

# Installed for real.
touch "$mark"
dpkg_retry -i "$deb" || { fail "dpkg -i"; exit 1; }
installed || fail "dpkg -i did not install telmix"
files=$(dpkg -L telmix) || fail "dpkg -L telmix after install"
cd "$work/elsewhere" || exit 2
/usr/bin/telmix --version > version.txt 2>&1 || fail "telmix --version: $(cat version.txt)"
[ "$(cat version.txt)" = "telmix $version" ] || fail "telmix --version says '$(cat version.txt)', not 'telmix $version'"
/usr/bin/telmix-convert --version | grep -qx "telmix-convert $version" || fail "telmix-convert --version"
/usr/bin/telmix-link --version | grep -qx "telmix-link $version" || fail "telmix-link --version"
# A fixture picture through the installed converter and back: ink in the
# top-left 3 x 2 corner and at (130, 63), as a 131 x 64 PBM.
{ echo 'P1 131 64'
  for y in $(seq 0 63); do row=
    for x in $(seq 0 130); do
      if { [ $x -lt 3 ] && [ $y -lt 2 ]; } || { [ $x -eq 130 ] && [ $y -eq 63 ]; }; then row+='1 '; else row+='0 '; fi
    done; echo "$row"; done; } > fixture.pbm
/usr/bin/telmix-convert fixture.pbm fixture.grb > convert.log 2>&1 || fail "telmix-convert: $(cat convert.log)"
[ "$(stat -c %s fixture.grb 2>/dev/null)" = 2211 ] || fail "the converted GROB is not the 2211-byte file"
grep -q 'GROB 131 64 ' fixture.grb || fail "the converted file is no GROB"
/usr/bin/telmix-convert fixture.grb back.pbm > convert.log 2>&1 || fail "telmix-convert back: $(cat convert.log)"
[ "$(tr -s ' \n' '\n\n' < back.pbm | tail -n +4)" = "$(tr -s ' \n' '\n\n' < fixture.pbm | tail -n +4)" ] \
  || fail "the picture does not come back from the GROB"
# The headless runner from a folder with no resource file: the installed
# TELMIX.TLX is the one it finds.
printf 'key Space\nwait 100\nexpect-cell 0 0 1\nexpect-cell 3 0 0\nexpect-cell 130 63 1\nkey Esc\nwait 50\nkey Enter\nexpect-exit\nexpect-output Telmix\n' > leave.play
/usr/bin/telmix-play leave.play fixture.grb > play.txt 2> play.err || fail "installed telmix-play: $(cat play.err play.txt)"
grep -q "Impossible to find" play.txt && fail "the installed editor did not find TELMIX.TLX"
[ -e TELMIX.TLX ] && fail "a TELMIX.TLX appeared in the working folder"
man -w telmix 2>/dev/null | grep -q '^/usr/share/man/man1/telmix.1.gz$' || fail "man -w telmix: $(man -w telmix 2>&1)"
# The triggers of shared-mime-info and desktop-file-utils registered the type
# and the entry.
grep -q 'application/x-hp48-grob' /usr/share/mime/types 2>/dev/null || fail "the MIME type is not in the MIME database"
grep -q 'application/x-hp48-grob=.*telmix.desktop' /usr/share/applications/mimeinfo.cache 2>/dev/null \
  || fail "the desktop entry is not in the desktop database"
appstreamcli validate --no-net /usr/share/metainfo/*.metainfo.xml > appstream.log 2>&1 \
  || fail "appstreamcli validate: $(cat appstream.log)"
desktop-file-validate /usr/share/applications/telmix.desktop > desktop.log 2>&1 \
  || fail "desktop-file-validate: $(cat desktop.log)"
cd "$work" || exit 2

# Removed: dpkg knows nothing of it, none of its files is left, the
# databases forgot the type.
dpkg_retry --purge telmix || fail "dpkg --purge"
rm -f "$mark"
dpkg -L telmix > /dev/null 2>&1 && fail "dpkg -L still lists telmix"
for f in $files; do
  [ -d "$f" ] && continue  # shared folders such as /usr/share/man stay
  [ -e "$f" ] && fail "$f left after removal"
done
[ -d /usr/share/telmix ] && fail "/usr/share/telmix left after removal"
[ -d /usr/share/doc/telmix ] && fail "/usr/share/doc/telmix left after removal"
grep -q 'application/x-hp48-grob' /usr/share/mime/types 2>/dev/null && fail "the MIME type stayed in the database"
grep -q 'telmix.desktop' /usr/share/applications/mimeinfo.cache 2>/dev/null && fail "the desktop entry stayed in the database"

[ "$failures" -eq 0 ] && echo "package: all checks passed"
exit $((failures > 0))
