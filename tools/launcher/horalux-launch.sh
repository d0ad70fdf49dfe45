#!/bin/sh
# Starts HORALUX in the user's own working directory. The clock keeps its
# settings (horal.dat), its queue (horalux.que) and its designs in the
# directory it runs in, so every user gets one under the XDG data directory.
# On the first start, and whenever new designs come with an update, the
# bundled designs are copied in; a file the user already has is never
# overwritten.
#
#
# --help and --version are answered by the program, in any directory and
# without a display. --autostart on|off writes or removes the user's XDG
# autostart entry, which starts the clock through this launcher at login.
#
# HORALUX_PROGRAM, HORALUX_DESIGNS and HORALUX_HOME override where the
# program, the bundled designs and the working directory are; the defaults
# are the installed places.
set -eu

here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd)
program=${HORALUX_PROGRAM:-"$here/horalux"}
designs=${HORALUX_DESIGNS:-"$here/../share/horalux/clocks"}
home=${HORALUX_HOME:-"${XDG_DATA_HOME:-$HOME/.local/share}/horalux"}
app_id=org.horalux.Horalux

usage() {
  echo "Usage: horalux-launch [DESIGN.clk]"
  echo "       horalux-launch --autostart on|off"
  echo "       horalux-launch --help | --version"
}

# The launcher's own path as the Exec key of a desktop entry wants it: in
# double quotes, with the characters that are special there escaped, and
# then with backslashes doubled once more for the entry's string escapes.
exec_value() {
  printf '"%s"' "$(printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')"
}

autostart() {
  # A relative XDG_CONFIG_HOME is to be ignored, as the base directory
  # rules say.
  case "${XDG_CONFIG_HOME:-}" in
    /*) config=$XDG_CONFIG_HOME ;;
    *) config=$HOME/.config ;;
  esac
  entry="$config/autostart/$app_id.desktop"
  case "$1" in
    on)
      launcher="$here/$(basename -- "$0")"
      case "$launcher" in
        *'
'*)
          echo "horalux-launch: the launcher's path holds a line break; no autostart entry" >&2
          exit 1
          ;;
      esac
      mkdir -p "$config/autostart"
      # Written beside the entry and renamed over it, so that a session
      # starting meanwhile reads the old entry or the new one, never half.
      partial="$entry.$$.part"
      {
        echo "[Desktop Entry]"
        echo "Type=Application"
        echo "Name=HORALUX"
        echo "Comment=Starts the analog clock at login"
        printf 'Exec=%s\n' "$(exec_value "$launcher")"
        echo "Icon=$app_id"
        echo "Terminal=false"
        echo "X-GNOME-Autostart-enabled=true"
      } >"$partial"
      mv -f -- "$partial" "$entry"
      echo "horalux-launch: the clock starts at login ($entry)"
      ;;
    off)
      rm -f -- "$entry"
      echo "horalux-launch: the clock no longer starts at login"
      ;;
    *)
      echo "horalux-launch: --autostart wants on or off" >&2
      usage >&2
      exit 2
      ;;
  esac
}

case "${1:-}" in
  --autostart)
    [ $# -eq 2 ] || { echo "horalux-launch: --autostart wants on or off" >&2; usage >&2; exit 2; }
    autostart "$2"
    exit 0
    ;;
  --autostart=*)
    [ $# -eq 1 ] || { usage >&2; exit 2; }
    autostart "${1#--autostart=}"
    exit 0
    ;;
  -h | --help | -help)
    usage
    echo "Runs the clock in $home (settings, queue and designs); the clock's own"
    echo "options follow."
    echo
    exec "$program" --help
    ;;
  -v | --version | -version)
    exec "$program" --version
    ;;
esac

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
