#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing HORALUX needs,
# and only those that are missing. Safe to run every time.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libcanberra-dev libfontconfig-dev
  # The alarm's sound through PulseAudio and PipeWire servers, and the
  # sound server and recorder of its test.
  libcanberra0 libcanberra-pulse sound-theme-freedesktop pulseaudio pulseaudio-utils
  # The accessibility tests: the AT-SPI registry and its Python client.
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  libx11-dev libxss-dev libxext-dev libdbus-1-dev libxcb1-dev libxcb-damage0-dev libxcb-screensaver0-dev libpixman-1-dev
  # The idle sources of IDLEHOOK under Wayland, and Sway for their tests.
  libwayland-dev wayland-protocols plasma-wayland-protocols sway
  xvfb xauth openbox x11-utils x11-apps wmctrl xdotool fonts-dejavu-core
  dbus-daemon dbus-bin python3-dbusmock util-linux faketime tzdata
  xprintidle imagemagick xrestop python3 python3-dbus python3-gi
  mutter weston sway xwayland qt6-wayland x11-xserver-utils
  clang-format
  # Load beside the suite (scripts/stress.sh).
  stress-ng
  desktop-file-utils appstream man-db librsvg2-bin
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}" >&2
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "These Debian packages are missing and this user cannot install them: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
