#!/usr/bin/env bash
# Debian's checks on a built package: lintian with no error and no warning
# (an override, if one is ever needed, goes in packaging/lintian-overrides
# with its reason), and the AppStream entry inside it valid (without the
# network: the screenshots' addresses are not fetched).
#   check-deb.sh PACKAGE.deb
set -eu
deb=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lintian --fail-on error,warning --display-info "$deb"
dpkg-deb -x "$deb" "$work"
appstreamcli validate --no-net "$work"/usr/share/metainfo/*.metainfo.xml
# The screenshots it names are the ones in the tree.
shots=$(cd "$(dirname "$0")/../data/screenshots" && pwd)
for url in $(sed -n 's|.*<image[^>]*>\(.*\)</image>.*|\1|p' "$work"/usr/share/metainfo/*.metainfo.xml); do
  [ -e "$shots/$(basename "$url")" ] || { echo "check-deb: no data/screenshots/$(basename "$url")" >&2; exit 1; }
done
# The converter's photo readers' libraries are Depends, as dpkg-shlibdeps finds them.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libjpeg62-turbo libwebp7 libgif7 libtiff6 libheif1 libexif12; do
  case "$depends" in *"$lib"*) ;; *) echo "check-deb: Depends lacks $lib: $depends" >&2; exit 1 ;; esac
done
echo "check-deb: $(basename "$deb") passes lintian and appstreamcli"
