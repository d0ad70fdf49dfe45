#!/usr/bin/env bash
# End-to-end: the alarm is heard, and the desktop note's Stop ends it. The
# real program rings in a real X session (Xvfb and openbox) with a private
# session bus and a PulseAudio server of this script's own, whose only sink
# is a null sink; its monitor is recorded with parec and the beeps in the
# recording are counted (count_beeps.py).
#
# 1. No notification service: five beeps 700 ms apart, each short, none
#    overlapping the next, not near clipping; the caption still flashes at
#    exit.
# 2. A notification service (python3-dbusmock's notification_daemon
#    template): the alarm's note arrives with a Stop action; invoking it ends
#    the beeps and the flashing.
#
# Where no sound server can start, the test fails and says why. Everything
# started here is stopped by its process id.
#
# usage: alarm_sound_under_xvfb.sh PROGRAM DESIGN.clk
set -euo pipefail
program=$1
design=$2
here=$(dirname "$0")

source "$here/../../scripts/lib/x_session.sh"
source "$here/../../scripts/lib/private_bus.sh"
begin_scratch
# The system's Python, which has the dbus and dbusmock modules.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/clock*.log; do [ -f "$log" ] && sed "s/^/$(basename "$log"): /" "$log" >&2; done
  exit 1
}

for tool in pulseaudio parec pactl; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs pulseaudio and pulseaudio-utils)"
done
ls /usr/lib/*/libcanberra-0.30/libcanberra-pulse.so >/dev/null 2>&1 ||
  fail "libcanberra-pulse is missing: the clock could not play through a sound server"

start_x_session 1024x768x24 "$work" || fail "no X session"
export DISPLAY=$display
start_private_bus "$work" || fail "no private bus"
export DBUS_SESSION_BUS_ADDRESS=$DBUS_SYSTEM_BUS_ADDRESS

# The sound server, with a runtime folder and home of its own, so that
# neither the clock nor the recorder can reach the machine's own server.
mkdir -m 700 "$work/runtime" "$work/home"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home PULSE_RUNTIME_PATH=$work/runtime/pulse
unset PULSE_SERVER
pulseaudio --daemonize=no -n --exit-idle-time=-1 --log-target=stderr \
  --load=module-native-protocol-unix \
  --load="module-null-sink sink_name=recorded rate=44100 channels=1" >"$work/pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || fail "the sound server did not start: $(tail -n 5 "$work/pulse.log")"

# window_of TEXT: the id of the clock's window, whose caption holds TEXT.
window_of() {
  xwininfo -root -tree 2>/dev/null | awk -v name="$1" 'index($0, name) && !found {print $1; found = 1}' || true
}

# ring NAME BEEPS INTERVAL: starts the clock with its alarm a few seconds
# ahead and the recorder; sets clock, recorder, due (the alarm's second,
# in seconds since the epoch) and run (the clock's folder).
ring() {
  local name=$1 beeps=$2 interval=$3 at
  run=$work/$name
  mkdir "$run"
  cp "$design" "$run/default.clk"
  due=$(($(date +%s) + 4))
  at=$(date -d "@$due" '+%-H,%-M,%-S')
  "$python" "$here/../../scripts/lib/write_settings.py" "$run/horal.dat" --alarm "$at,$beeps,$interval"
  parec --latency-msec=20 -d recorded.monitor --format=s16le --rate=44100 --channels=1 --raw \
    >"$work/$name.raw" 2>"$work/$name.parec.log" &
  recorder=$!
  pids+=($recorder)
  (
    cd "$run"
    unset QT_QPA_PLATFORM
    exec setpriv --bounding-set=-sys_time "$program"
  ) >"$work/clock-$name.log" 2>&1 &
  clock=$!
  pids+=($clock)
}

# finish NAME: closes the clock through the window manager, stops the
# recorder and sets beeps to what count_beeps.py found.
finish() {
  local name=$1 window
  window=$(window_of "HORALUX   Clock - default.clk")
  [ -n "$window" ] || fail "$name: no clock window"
  wmctrl -i -c "$window" || fail "$name: the window manager did not take the close request"
  wait_for_exit "$clock" 100 || fail "$name: the clock did not end after Close"
  [ "$status" -eq 0 ] || fail "$name: the clock ended with status $status"
  sleep 0.3
  kill "$recorder" 2>/dev/null || true
  wait "$recorder" 2>/dev/null || true
  beeps=$("$python" "$here/count_beeps.py" "$work/$name.raw")
  echo "$name: $beeps"
}

field() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"; }

# The flashing setting in the horal.dat the clock wrote at exit.
flashing_at_exit() { od -An -tu1 -j136 -N1 "$run/horal.dat" | tr -d ' '; }

# 1. Five beeps, no notification service.
ring plain 5 700
sleep 9
finish plain
[ "$(field beeps "$beeps")" -eq 5 ] || fail "plain: not five beeps: $beeps"
spacing=$(field spacing "$beeps")
"$python" - "$spacing" "$(field peak "$beeps")" "$(field sound "$beeps")" <<'EOF' || fail "plain: $beeps"
import sys
low, high = (float(v) for v in sys.argv[1].split('..'))
peak, sound = float(sys.argv[2]), float(sys.argv[3])
ok = 0.6 <= low and high <= 0.8 and peak < 0.7 and sound < 4 * 0.7 + 0.5
sys.exit(0 if ok else 1)
EOF
[ "$(flashing_at_exit)" = 1 ] || fail "plain: the caption no longer flashes without a notification service"

# 2. The note and its Stop.
"$python" -m dbusmock --session --template notification_daemon --logfile "$work/notes.log" \
  >"$work/notes.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.Notifications \
    /org/freedesktop/Notifications org.freedesktop.Notifications.GetServerInformation \
    >/dev/null 2>&1 && break
  sleep 0.1
done
ring stopped 30 500
noted=""
for _ in $(seq 120); do
  grep -q 'Notify' "$work/notes.log" 2>/dev/null && { noted=yes; break; }
  sleep 0.1
done
[ -n "$noted" ] || fail "stopped: the alarm sent no note"
grep 'Notify' "$work/notes.log" | grep -q '"The alarm set for' || fail "stopped: the note: $(cat "$work/notes.log")"
grep 'Notify' "$work/notes.log" | grep -q '"stop", "Stop"' || fail "stopped: no Stop action: $(cat "$work/notes.log")"
sleep 1.5
window=$(window_of "HORALUX   Clock - default.clk")
[ -n "$window" ] || fail "stopped: no clock window"
"$python" - <<'EOF' || fail "stopped: the Stop action could not be invoked"
import dbus
bus = dbus.SessionBus()
note = bus.get_object('org.freedesktop.Notifications', '/org/freedesktop/Notifications')
# The template numbers its notes from 1; the alarm's is the only one.
note.EmitSignal('org.freedesktop.Notifications', 'ActionInvoked', 'us', [dbus.UInt32(1), 'stop'],
                dbus_interface='org.freedesktop.DBus.Mock')
EOF
# The signal is out once the call returns.
stop_at=$(date +%s.%N)
# Ticks after the Stop flash no more: the caption stays normal.
inverted=""
for _ in $(seq 25); do
  case "$(xprop -id "$window" WM_NAME)" in *'***'*) inverted=yes ;; esac
  sleep 0.1
done
[ -z "$inverted" ] || fail "stopped: the caption still flashes after Stop"
finish stopped
"$python" - "$(field beeps "$beeps")" "$due" "$stop_at" <<'EOF' || fail "stopped: beeps after Stop: $beeps"
import sys
beeps = int(sys.argv[1])
due, stop = (float(v) for v in sys.argv[2:4])
# The beeps asked for up to the Stop, one every 500 ms from the alarm's
# second on; the recording goes on for seconds after the Stop, so every
# beep that still sounded would be counted.
asked = int((stop - due) / 0.5) + 1
print(f'stopped: {beeps} beeps heard, {asked} asked for before the Stop')
sys.exit(0 if 2 <= beeps <= asked + 1 else 1)
EOF
[ "$(flashing_at_exit)" = 0 ] || fail "stopped: the flashing was not ended by Stop"
echo "alarm sound and note: beeps counted, Stop ended the beeps and the flashing"
