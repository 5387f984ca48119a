#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -eu
packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev
          xvfb xdotool x11-apps python3 netpbm imagemagick time cups libcups2-dev
          ckermit gkermit lrzsz socat shared-mime-info desktop-file-utils xdg-utils libglib2.0-bin)
# `install-deps.sh fuzz`: also clang with its libFuzzer, for the fuzz drivers.
[ "${1:-}" = fuzz ] && packages+=(clang libfuzzer-14-dev libclang-rt-14-dev)
# The Debian package: made by CPack (dpkg-shlibdeps, file), checked by lintian
# and appstreamcli, installed with the triggers that register its MIME type
# and desktop entry.
packages+=(dpkg-dev fakeroot file lintian appstream shared-mime-info desktop-file-utils man-db)
# Xlib: the desktop clipboard's image/png and the test's own XDND source,
# which drops files on the window; xclip, the other program of the clipboard's test.
packages+=(xclip libx11-dev libxext-dev libxrender-dev)
# The window as a native Wayland client: weston, drawing with the CPU inside
# the test's Xvfb, is the compositor of the Wayland smoke test.
packages+=(weston)
# The converter's photo readers (JPEG, WebP, GIF, TIFF, HEIC/AVIF, EXIF), the
# tools that make its test fixtures, and the peers of its bench.
packages+=(libjpeg62-turbo-dev libwebp-dev libgif-dev libtiff-dev libheif-dev libexif-dev
           webp libheif-examples libavif-bin libimage-exiftool-perl libjpeg-turbo-progs libvips-tools)
# On Wayland, the window's frames in shared memory and the clipboard on the display's own protocols
# (libwayland-client); wl-clipboard, the other program of that clipboard's test.
packages+=(libwayland-dev wl-clipboard)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
