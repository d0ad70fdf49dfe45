#!/usr/bin/env bash
# End-to-end: what keeps the real program's screen saver off, in a real X
# session (Xvfb and openbox, started here) with a session bus of its own.
# The clock runs with a delay of one minute and no input at all. First
# another program's window is full screen and active for more than the
# delay: the screen saver must not start. Then that window goes, while a
# fake of GNOME's session manager says an idle inhibitor is held: still no
# screen saver, and the clock must have asked. Once the inhibitor is let
# go, the screen saver starts within a few seconds. The program runs
# without the right to set the system time. Everything started here is
# stopped by its process id.
#
# usage: screen_saver_holds_under_xvfb.sh PROGRAM DESIGN_DIRECTORY
set -euo pipefail
program=$(realpath "$1")
designs=$(realpath "$2")
here=$(dirname "$0")

source "$here/../../scripts/lib/x_session.sh"
source "$here/../../scripts/lib/private_bus.sh"
begin_scratch
failure_logs=("$work/clock.log")
command -v xedit >/dev/null || fatal "xedit is missing (Debian package x11-apps)"

start_x_session 1024x768x24 "$work" || fatal "no X session"
export DISPLAY=$display
mkdir -m 700 "$work/xdg"
export XDG_RUNTIME_DIR=$work/xdg
mkdir "$work/bus"
start_private_bus "$work/bus" || fatal "no private bus"
export DBUS_SESSION_BUS_ADDRESS=$DBUS_SYSTEM_BUS_ADDRESS
touch "$work/inhibited"
/usr/bin/python3 "$here/fake_session_manager.py" "$work/inhibited" >"$work/manager.log" 2>&1 &
pids+=($!)
wait_until 10 "the fake session manager" file_has "$work/manager.log" ready ||
  fatal "the fake session manager did not start: $(cat "$work/manager.log")"
rm "$work/inhibited"

mkdir "$work/run"
for name in default compass nursery roman; do cp "$designs/$name.clk" "$work/run/"; done
printf 'compass\r\nnursery\r\nroman\r\n' >"$work/run/horalux.que"
python3 "$here/../../scripts/lib/write_settings.py" "$work/run/horal.dat" \
  --window 200,150,360,300 --second-hand 0 --saver 1,2

started=$(now_ms)
(
  cd "$work/run"
  unset QT_QPA_PLATFORM
  exec setpriv --bounding-set=-sys_time "$program"
) >"$work/clock.log" 2>&1 &
clock=$!
pids+=($clock)

caption="HORALUX   Clock - default.clk"
window=$(wait_window_named 15 "$caption") || fatal "no window with the caption '$caption'"
fullscreen() { has_state "$1" FULLSCREEN; }
not_fullscreen() { ! fullscreen "$1"; }
active() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed 's/.*# //'; }
is_active() { [ "$(( $(active) ))" = "$(( $1 ))" ]; }

# Another program, full screen and active, once the clock is framed.
wait_until 10 "the clock framed" shown_framed "$window" || fatal "the clock's window was not framed"
xedit -title "watching a video" >"$work/xedit.log" 2>&1 &
other=$!
pids+=($other)
video=$(wait_window_named 10 "watching a video") || fatal "xedit did not open"
wait_until 10 "xedit framed" shown_framed "$video" || fatal "xedit was not framed"
wmctrl -i -r "$video" -b add,fullscreen
# A click on it, away from the clock (which stays on top), makes it the
# active window; the idle time counts from that click.
xdotool mousemove 900 700 click 1
clicked=$(now_ms)
wait_until 5 "xedit full screen" fullscreen "$video" || fatal "xedit did not go full screen"
wait_until 5 "xedit active" is_active "$video" || fatal "the full-screen program is not active: $(active)"

# Past the delay: the screen saver stays off.
saver_off_clock_on() { not_fullscreen "$window" && ! ended "$clock"; }
holds_for $(( (65000 - ($(now_ms) - clicked)) / 1000 + 1 )) "no screen saver and the clock running" \
  saver_off_clock_on || fatal "the screen saver covered a full-screen program, or the clock ended"
is_active "$video" || fatal "the full-screen program lost the focus: $(active)"
echo "no screen saver over another program's full-screen window"

# An idle inhibitor is taken, and once the clock has been told (its next
# question gets the answer True), the full-screen program goes.
touch "$work/inhibited"
wait_until 10 "the clock to ask the session manager" file_has "$work/manager.log" "IsInhibited 8 True" ||
  fatal "the clock did not ask the session manager"
fullscreen "$window" && fatal "the screen saver covered a full-screen program"
kill "$other"
wait "$other" 2>/dev/null || true
holds_for 5 "no screen saver while an inhibitor is held" not_fullscreen "$window" ||
  fatal "the screen saver started while an idle inhibitor is held"
grep -q "IsInhibited 8 True" "$work/manager.log" || fatal "the clock did not ask the session manager"
echo "no screen saver while an idle inhibitor is held"

# Let go, the screen saver starts.
rm "$work/inhibited"
released=$(now_ms)
wait_until 8 "the screen saver" fullscreen "$window" ||
  fatal "the screen saver did not start once nothing held it off"
entered=$(now_ms)
echo "screen saver $(( entered - released )) ms after the inhibitor was let go"

xdotool key space
wait_until 5 "the end of full screen" not_fullscreen "$window" || fatal "still full screen after a key press"
wmctrl -i -c "$window" || fatal "the window manager did not take the close request"
wait_for_exit "$clock" 10 || fatal "the clock did not end after Close"
[ "$status" -eq 0 ] || fatal "the clock ended with status $status"
[ -s "$work/clock.log" ] && fatal "the clock wrote to its error output"
echo "screen saver holds under Xvfb: a full-screen program and an idle inhibitor keep it off"
