#!/usr/bin/env bash
# End-to-end: Set Time in the real program, in a real X session (Xvfb and
# openbox), with a private bus as its system bus and a fake of the
# desktop's time service on it. The program runs with the right to set the
# clock dropped. With the keyboard only, as a user would: 24-hour time
# from the Settings menu, then Set Time, a time a minute ahead typed in,
# OK. The fake must receive one relative step of about a minute, the
# learning's message box must show, and horal.dat must hold the new state
# while the program still runs. The hour is typed without clearing the
# field first: it opens with its text selected.
#
# Then a start-up correction: horal.dat is given a rate of 150 hundredths
# a day and a last correction 2.5 days back, and the program is started
# again. The fake must receive one relative step of 3.75 s asked without
# interactive authorisation, and horal.dat must hold the new reference.
# Everything started here is stopped by its process id.
#
# usage: set_time_under_xvfb.sh PROGRAM DESIGN.clk
set -euo pipefail
program=$1
design=$2
here=$(dirname "$0")

source "$here/../../scripts/lib/x_session.sh"
source "$here/../../scripts/lib/private_bus.sh"
begin_scratch
failure_logs=("$work/clock.log")

start_x_session 1024x768x24 "$work" || fatal "no X session"
export DISPLAY=$display
start_private_bus "$work" || fatal "no private bus"
start_fake_timedated "$work/timedated.log" || fatal "no fake time service"

mkdir "$work/run"
cp "$design" "$work/run/default.clk"
(
  cd "$work/run"
  unset QT_QPA_PLATFORM
  exec setpriv --bounding-set=-sys_time "$program"
) >"$work/clock.log" 2>&1 &
clock=$!
pids+=($clock)

window=$(wait_window_named 10 "HORALUX   Clock - default.clk") || fatal "no clock window"
focus "$window" || fatal "the clock window did not take the focus"

# Settings > 24 Hour Time, then Settings > Set Time..., each key once the
# last one's menu is shown or gone.
menu_keys alt+s 2 || fatal "Settings > 24 Hour Time could not be chosen"
xdotool key --clearmodifiers alt+s
wait_until 10 "the Settings menu" menu_open || fatal "the Settings menu did not open"
xdotool key t
dialog=$(wait_window_named 10 "Clock - set time ") || fatal "the Set Time dialog did not open"
wait_until 10 "the focus in the dialog" focused "$dialog" || fatal "the Set Time dialog has no focus"

target=$(($(date +%s) + 60))
read -r hour minute second < <(date -d "@$target" '+%H %M %S')
type_field() {
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
}
# The hour's text is selected when the dialog opens: typing replaces it.
xdotool type --delay 20 "$hour"
xdotool key Tab
type_field "$minute"
xdotool key Tab
type_field "$second"
pressed=$(date +%s%N)
xdotool key Return

wait_until 10 "a step at the time service" file_has "$work/timedated.log" ' SetTime ' ||
  fatal "the time service received no step"
call=$(grep ' SetTime ' "$work/timedated.log")
[ "$(echo "$call" | wc -l)" -eq 1 ] || fatal "more than one step: $call"
read -r _ _ usec relative interactive <<<"$call"
[ "$relative" = True ] && [ "$interactive" = True ] || fatal "not a relative, interactive step: $call"
expected=$(( (target * 1000000000 - pressed) / 1000 ))
off=$(( usec > expected ? usec - expected : expected - usec ))
# The time typed is whole seconds; the key presses take their time.
[ "$off" -lt 3000000 ] || fatal "step of $usec us, expected about $expected us"
set_time_usec=$usec

box=$(wait_window_named 10 "Clock") || fatal "no message box from the learning"

# horal.dat holds the setting while the box is still up: NoSettingYet
# (offset 20) is 0 and SettingsInCycle (offset 22) is 1.
[ -f "$work/run/horal.dat" ] || fatal "horal.dat was not written after the setting"
state=$(od -An -tu1 -j20 -N3 "$work/run/horal.dat" | tr -s ' ')
[ "$state" = " 0 0 1" ] || fatal "horal.dat after the setting holds bytes 20..22 =$state"

focus "$box" || fatal "the learning's message box did not take the focus"
xdotool key Return
box_gone() { ! window_named "Clock" >/dev/null; }
wait_until 5 "the message box to close" box_gone || fatal "Return did not close the message box"
wmctrl -i -c "$window" || fatal "the window manager did not take the close request"
wait_for_exit "$clock" 10 || fatal "the clock did not end after Close"
[ "$status" -eq 0 ] || fatal "the clock ended with status $status"

# The start-up correction: a rate of 150 (offset 8), the last correction
# 3600 minutes ago (offset 16, minutes since 1994 UTC), on another day of
# the month (offset 103).
today=$(date +%-d)
python3 - "$work/run/horal.dat" "$today" <<'PY'
import struct, sys, time
path, today = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, "rb").read())
minutes = (int(time.time()) - 757382400) // 60 - 3600
struct.pack_into("<i", data, 8, 150)
struct.pack_into("<i", data, 16, minutes)
struct.pack_into("<H", data, 103, today % 28 + 1)
open(path, "wb").write(data)
PY
(
  cd "$work/run"
  unset QT_QPA_PLATFORM
  exec setpriv --bounding-set=-sys_time "$program"
) >>"$work/clock.log" 2>&1 &
clock=$!
pids+=($clock)
window=$(wait_window_named 10 "HORALUX   Clock - default.clk") || fatal "no clock window at the second start"
two_steps() { [ "$(grep -c ' SetTime ' "$work/timedated.log")" -ge 2 ]; }
wait_until 10 "a second step at the time service" two_steps || true
calls=$(grep ' SetTime ' "$work/timedated.log" || true)
[ "$(echo "$calls" | wc -l)" -eq 2 ] || fatal "no single start-up step: $calls"
read -r _ _ usec relative interactive <<<"$(echo "$calls" | tail -n 1)"
[ "$usec" = 3750000 ] || fatal "start-up step of $usec us, expected 3750000"
[ "$relative" = True ] || fatal "the start-up step is not relative"
[ "$interactive" = False ] || fatal "the start-up step allows an authorisation prompt"
day=$(od -An -tu2 -j103 -N2 "$work/run/horal.dat" | tr -d ' ')
[ "$day" = "$today" ] || fatal "horal.dat holds LastCorrectionDay $day after the start-up step"
wmctrl -i -c "$window" || fatal "the window manager did not take the close request"
wait_for_exit "$clock" 10 || fatal "the clock did not end after Close"
[ "$status" -eq 0 ] || fatal "the clock ended with status $status at the second start"
echo "set time under Xvfb: one relative step of ${set_time_usec} us, the learning shown, horal.dat" \
  "written; the start-up step of 3.75 s asked without a prompt"
