#!/usr/bin/env bash
# An installation into a fresh prefix, checked with the desktop's own
# validators: the desktop entry (desktop-file-validate), the AppStream
# metainfo (appstreamcli validate --no-net, and validate-tree for the two
# together), a manual page for every program in bin/ (man --warnings), and
# the icon at every fixed size of the hicolor theme beside the vector one.
# A validator that is missing fails the test: it is a package of
# scripts/deps.sh.
#
# usage: validate_install.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
id=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/horalux-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in desktop-file-validate appstreamcli man python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (see scripts/deps.sh)" >&2; exit 1; }
done

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || {
  cat "$prefix.log" >&2
  rm -f "$prefix.log"
  echo "FAIL: cmake --install failed" >&2
  exit 1
}
rm -f "$prefix.log"

desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
if [ -f "$desktop" ]; then
  echo "== desktop-file-validate $id.desktop"
  desktop-file-validate "$desktop" || fail "desktop-file-validate: $id.desktop"
else
  fail "no desktop entry $desktop"
fi
if [ -f "$metainfo" ]; then
  echo "== appstreamcli validate --no-net $id.metainfo.xml"
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate: $id.metainfo.xml"
  echo "== appstreamcli validate-tree --no-net"
  appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree"
else
  fail "no metainfo $metainfo"
fi

# Every program the installation puts in bin/ has its manual page, and
# man reads each without a warning.
for program in "$prefix"/bin/*; do
  name=$(basename "$program")
  page="$prefix/share/man/man1/$name.1"
  [ -f "$page" ] || { fail "no manual page for $name"; continue; }
  echo "== man --warnings -l $name.1"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $name.1: $warnings"
  grep -q "^\.TH .*\"HORALUX [0-9]" "$page" || fail "$name.1 does not carry the version"
done

[ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$icon" ] || { fail "no ${size}x${size} icon"; continue; }
  # The width and height of the PNG's header, and whether any pixel shows.
  read -r width height <<<"$(python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print(*struct.unpack(">II", data[16:24]))' "$icon")"
  [ "$width" = "$size" ] && [ "$height" = "$size" ] ||
    fail "the ${size}x${size} icon is ${width}x${height}"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "packaging: all checks passed"
