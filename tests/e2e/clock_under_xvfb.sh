#!/usr/bin/env bash
# End-to-end: the real program in a real X session. Starts its own Xvfb on a
# free display and openbox on it, runs HORALUX in an empty folder holding one
# design, checks the window's caption and its stay-on-top state, closes it
# through the window manager and checks that it ended cleanly and wrote
# horal.dat. Everything started here is stopped by its process id.
#
# usage: clock_under_xvfb.sh PROGRAM DESIGN.clk
set -euo pipefail
program=$1
design=$2

source "$(dirname "$0")/../../scripts/lib/x_session.sh"
begin_scratch
failure_logs=("$work/clock.log")

start_x_session 1024x768x24 "$work" || fatal "no X session"
export DISPLAY=$display

mkdir "$work/run"
cp "$design" "$work/run/default.clk"
(
  cd "$work/run"
  unset QT_QPA_PLATFORM
  # Without the right to set the clock, whatever the program does.
  exec setpriv --bounding-set=-sys_time "$program"
) >"$work/clock.log" 2>&1 &
clock=$!
pids+=($clock)

# The window, by its caption.
window=$(wait_window_named 15 "HORALUX   Clock - default.clk") ||
  fatal "no window with the caption 'HORALUX   Clock - default.clk'"

name=$(xprop -id "$window" WM_NAME)
case "$name" in *'"HORALUX   Clock - default.clk"'*) ;; *) fatal "caption is $name" ;; esac

wait_until 5 "the stay-on-top state" has_state "$window" ABOVE ||
  fatal "the window is not in the stay-on-top state: $(xprop -id "$window" _NET_WM_STATE 2>&1)"

# Close through the window manager, as the user's close button does.
wmctrl -i -c "$window" || fatal "the window manager did not take the close request"
wait_for_exit "$clock" 10 || fatal "the clock did not end after Close"
[ "$status" -eq 0 ] || fatal "the clock ended with status $status"
[ -f "$work/run/horal.dat" ] || fatal "horal.dat was not written"
size=$(stat -c %s "$work/run/horal.dat")
[ "$size" -eq 147 ] || fatal "horal.dat is $size bytes, not 147"
echo "clock under Xvfb: caption, stay-on-top, close and horal.dat all as expected"
