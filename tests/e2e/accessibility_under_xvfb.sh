#!/usr/bin/env bash
# End-to-end: the clock as a screen reader finds it. The real program runs
# in a real X session (Xvfb and openbox) with a private session bus and the
# accessibility bus of at-spi2-core on it; atspi_tree.py reads its tree
# through AT-SPI (one menu bar, the face "Clock" with the time as its value)
# and opens the three settings dialogs from the menu (every field labelled,
# radio buttons as radio buttons). The trees are printed. Everything
# started here is stopped by its process id.
#
# usage: accessibility_under_xvfb.sh PROGRAM DESIGN.clk
set -euo pipefail
program=$1
design=$2
here=$(dirname "$0")

source "$here/../../scripts/lib/x_session.sh"
source "$here/../../scripts/lib/private_bus.sh"
begin_scratch
failure_logs=("$work/clock.log")
python=/usr/bin/python3
[ -x "$python" ] || python=python3

launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && { launcher=$candidate; break; }
done
[ -n "$launcher" ] || fatal "at-spi-bus-launcher is missing (scripts/deps.sh installs at-spi2-core)"
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  fatal "the Python bindings of AT-SPI are missing (gir1.2-atspi-2.0)"

start_x_session 1024x768x24 "$work" || fatal "no X session"
export DISPLAY=$display
start_private_bus "$work" || fatal "no private bus"
export DBUS_SESSION_BUS_ADDRESS=$DBUS_SYSTEM_BUS_ADDRESS
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$launcher" --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)
accessibility_bus_answers() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1
}
wait_until 10 "the accessibility bus" accessibility_bus_answers ||
  fatal "the accessibility bus did not start: $(cat "$work/atspi.log")"

mkdir "$work/run"
cp "$design" "$work/run/default.clk"
(
  cd "$work/run"
  unset QT_QPA_PLATFORM
  export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  exec setpriv --bounding-set=-sys_time "$program"
) >"$work/clock.log" 2>&1 &
clock=$!
pids+=($clock)

timeout 60 "$python" "$here/atspi_tree.py" "$clock" || fatal "the clock as AT-SPI reads it is not right"
