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

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/clock.log" ] && cat "$work/clock.log" >&2
  exit 1
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
command -v xedit >/dev/null || fail "xedit is missing (Debian package x11-apps)"

start_x_session 1024x768x24 "$work" || fail "no X session"
export DISPLAY=$display
mkdir -m 700 "$work/xdg"
export XDG_RUNTIME_DIR=$work/xdg
mkdir "$work/bus"
start_private_bus "$work/bus" || fail "no private bus"
export DBUS_SESSION_BUS_ADDRESS=$DBUS_SYSTEM_BUS_ADDRESS
touch "$work/inhibited"
/usr/bin/python3 "$here/fake_session_manager.py" "$work/inhibited" >"$work/manager.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q ready "$work/manager.log" && break; sleep 0.05; done
grep -q ready "$work/manager.log" || fail "the fake session manager did not start: $(cat "$work/manager.log")"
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
find_window() {
  xwininfo -root -tree 2>/dev/null | awk -v c="\"$1\"" 'index($0, c) && !found {print $1; found = 1}' || true
}
window=""
for _ in $(seq 150); do
  window=$(find_window "$caption")
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window with the caption '$caption'"
fullscreen() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }
active() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed 's/.*# //'; }

# Another program, full screen and active.
sleep 1
xedit -title "watching a video" >"$work/xedit.log" 2>&1 &
other=$!
pids+=($other)
video=""
for _ in $(seq 100); do
  video=$(find_window "watching a video")
  [ -n "$video" ] && break
  sleep 0.1
done
[ -n "$video" ] || fail "xedit did not open"
wmctrl -i -r "$video" -b add,fullscreen
# A click on it, away from the clock (which stays on top), makes it the
# active window; the idle time counts from that click.
xdotool mousemove 900 700 click 1
clicked=$(now_ms)
for _ in $(seq 50); do [ "$(( $(active) ))" = "$(( video ))" ] && break; sleep 0.1; done
for _ in $(seq 50); do fullscreen "$video" && break; sleep 0.1; done
fullscreen "$video" || fail "xedit did not go full screen"
[ "$(( $(active) ))" = "$(( video ))" ] || fail "the full-screen program is not active: $(active)"

# Past the delay: the screen saver stays off.
while [ $(( $(now_ms) - clicked )) -lt 65000 ]; do
  fullscreen "$window" && fail "the screen saver covered a full-screen program"
  kill -0 "$clock" 2>/dev/null || fail "the clock ended"
  sleep 0.5
done
[ "$(( $(active) ))" = "$(( video ))" ] || fail "the full-screen program lost the focus: $(active)"
echo "no screen saver over another program's full-screen window"

# An idle inhibitor is taken, and once the clock's answers are fresh (they
# may be a few seconds old), the full-screen program goes.
touch "$work/inhibited"
sleep 4
fullscreen "$window" && fail "the screen saver covered a full-screen program"
kill "$other"
wait "$other" 2>/dev/null || true
deadline=$(( $(now_ms) + 5000 ))
while [ "$(now_ms)" -lt "$deadline" ]; do
  fullscreen "$window" && fail "the screen saver started while an idle inhibitor is held"
  sleep 0.3
done
grep -q "IsInhibited 8 True" "$work/manager.log" || fail "the clock did not ask the session manager"
echo "no screen saver while an idle inhibitor is held"

# Let go, the screen saver starts.
rm "$work/inhibited"
released=$(now_ms)
entered=""
while [ $(( $(now_ms) - released )) -lt 8000 ]; do
  if fullscreen "$window"; then entered=$(now_ms); break; fi
  sleep 0.2
done
[ -n "$entered" ] || fail "the screen saver did not start once nothing held it off"
echo "screen saver $(( entered - released )) ms after the inhibitor was let go"

xdotool key space
for _ in $(seq 50); do fullscreen "$window" || break; sleep 0.1; done
fullscreen "$window" && fail "still full screen after a key press"
wmctrl -i -c "$window" || fail "the window manager did not take the close request"
wait_for_exit "$clock" 100 || true
[ -n "$status" ] || fail "the clock did not end after Close"
[ "$status" -eq 0 ] || fail "the clock ended with status $status"
[ -s "$work/clock.log" ] && fail "the clock wrote to its error output"
echo "screen saver holds under Xvfb: a full-screen program and an idle inhibitor keep it off"
