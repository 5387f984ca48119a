#!/usr/bin/env bash
# Debian's checks on a built package: lintian with no error and no warning
# that packaging/lintian-overrides does not explain, and the AppStream entry
# inside it valid (without the network: the screenshots' addresses are not
# fetched).
#   check-deb.sh PACKAGE.deb
set -eu
deb=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lintian --fail-on error,warning --display-info "$deb"
dpkg-deb -x "$deb" "$work"
appstreamcli validate --no-net "$work"/usr/share/metainfo/*.metainfo.xml
echo "check-deb: $(basename "$deb") passes lintian and appstreamcli"
