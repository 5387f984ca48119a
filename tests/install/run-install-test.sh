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
# libcups and the twenty libraries behind it are opened on the first print
# to a CUPS queue, not loaded at every start.
for program in telmix telmix-convert telmix-link telmix-play; do
  needed=$(readelf -d "$prefix/bin/$program") || { fail "readelf -d $program"; continue; }
  grep -q 'NEEDED.*libcups' <<< "$needed" && fail "$program needs libcups at start"
done

# The install registered the file type and the desktop entry in the prefix.
[ -s "$prefix/share/mime/mime.cache" ] || fail "the MIME database of the prefix was not updated"
grep -q 'application/x-hp48-grob=telmix.desktop' "$prefix/share/applications/mimeinfo.cache" 2> /dev/null \
  || fail "the desktop database of the prefix was not updated"
# A staged install (a package) leaves the databases to the package.
DESTDIR="$work/staged" cmake --install "$build" --prefix /usr > "$work/staged.log" || fail "staged install"
[ -e "$work/staged/usr/share/mime/mime.cache" ] && fail "a staged install updated the MIME database"
[ -e "$work/staged/usr/share/mime/packages/telmix.xml" ] || fail "a staged install lacks the MIME rules"

# The file type by name and by content, as the desktop sees it (gio through
# xdg-mime): calculator objects that are no GROB are not taken for one.
mkdir -p "$work/types" "$work/home"
python3 - "$work/types" <<'PY'
import sys, os
d = sys.argv[1]
def nibbles_to_bytes(n):
    n = n + [0] * (len(n) % 2)
    return bytes(n[i] | n[i + 1] << 4 for i in range(0, len(n), 2))
def field(v):
    return [(v >> (4 * k)) & 0xF for k in range(5)]
rows = "".join("0" * 32 + "80" for _ in range(64))
files = {
    "picture": b"%%HP: T(1)A(D)F(.);\r\nGROB 131 64 " + rows.encode() + b"\r\n",
    "kermit-picture": b"%%HP: T(1)A(D)F(.);\nGROB 131 64 " + rows.encode() + b"\n",
    "program": b"%%HP: T(1)A(D)F(.);\r\n\xab 1 2 + \xbb\r\n",
    # GROB 16 x 8, binary: prolog 02B1E, length 15 + 32, height, width, 32 nibbles.
    "binary-picture": b"HPHP48-R" + nibbles_to_bytes(field(0x02B1E) + field(47) + field(8) + field(16) + [0] * 32),
    # A binary program: prolog 02D9D.
    "binary-program": b"HPHP48-R" + nibbles_to_bytes(field(0x02D9D) + [0] * 20),
    # What telmix-convert --to binary writes: the binary GROB named ".hp",
    # which the "*.hp" glob alone would take for a C++ header.
    "binary-picture.hp": b"HPHP48-R" + nibbles_to_bytes(field(0x02B1E) + field(47) + field(8) + field(16) + [0] * 32),
    # The GROB text without its "%%HP:" line, as L reads it.
    "bare-picture": b"GROB 131 64 " + rows.encode() + b"\r\n",
    # A C++ header named ".hp" stays one, and so does a binary program.
    "header.hp": b"#pragma once\nint grob();\n",
    "binary-program.hp": b"HPHP48-R" + nibbles_to_bytes(field(0x02D9D) + [0] * 20),
    "named.grb": b"anything at all\n",
}
for name, data in files.items():
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)
PY
filetype() {
  XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_DATA_HOME="$work/home" XDG_CURRENT_DESKTOP=GNOME \
    xdg-mime query filetype "$work/types/$1"
}
# The converter's own binary GROB, named as it names it.
"$prefix/bin/telmix-convert" "$work/types/picture" "$work/types/converted.hp" 2> "$work/convert.err" \
  || fail "installed telmix-convert to .hp: $(cat "$work/convert.err")"
for f in picture kermit-picture binary-picture binary-picture.hp converted.hp bare-picture named.grb; do
  [ "$(filetype "$f")" = application/x-hp48-grob ] || fail "$f is taken for $(filetype "$f"), not a GROB"
done
for f in program binary-program header.hp binary-program.hp; do
  [ "$(filetype "$f")" = application/x-hp48-grob ] && fail "$f is taken for a GROB"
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
