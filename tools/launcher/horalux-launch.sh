#!/bin/sh
# Starts HORALUX in the user's own working directory. The clock keeps its
# settings (horal.dat), its queue (horalux.que) and its designs in the
# directory it runs in, so every user gets one under the XDG data directory.
# On the first start, and whenever new designs come with an update, the
# bundled designs are copied in; a file the user already has is never
# overwritten.
#
# HORALUX_PROGRAM, HORALUX_DESIGNS and HORALUX_HOME override where the
# program, the bundled designs and the working directory are; the defaults
# are the installed places.
set -eu

here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd)
program=${HORALUX_PROGRAM:-"$here/horalux"}
designs=${HORALUX_DESIGNS:-"$here/../share/horalux/clocks"}
home=${HORALUX_HOME:-"${XDG_DATA_HOME:-$HOME/.local/share}/horalux"}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "horalux: no display to show the clock on (neither DISPLAY nor WAYLAND_DISPLAY is set)" >&2
  exit 1
fi

mkdir -p "$home"
if [ -d "$designs" ]; then
  for design in "$designs"/*.clk; do
    [ -e "$design" ] || continue
    target="$home/$(basename -- "$design")"
    [ -e "$target" ] || cp -- "$design" "$target"
  done
fi

cd "$home"
exec "$program" "$@"
