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
failure_logs=("$work/clock*.log")

for tool in pulseaudio parec pactl; do
  command -v "$tool" >/dev/null || fatal "$tool is missing (scripts/deps.sh installs pulseaudio and pulseaudio-utils)"
done
ls /usr/lib/*/libcanberra-0.30/libcanberra-pulse.so >/dev/null 2>&1 ||
  fatal "libcanberra-pulse is missing: the clock could not play through a sound server"

start_x_session 1024x768x24 "$work" || fatal "no X session"
export DISPLAY=$display
start_private_bus "$work" || fatal "no private bus"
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
sound_server_answers() { pactl info >/dev/null 2>&1; }
wait_until 10 "the sound server" sound_server_answers || fatal "the sound server did not start: $(tail -n 5 "$work/pulse.log")"

# The seconds of sound in the recording of NAME so far.
recorded() { echo $(($(stat -c %s "$work/$1.raw" 2>/dev/null || echo 0) / (2 * 44100))); }
# beeps_heard NAME COUNT: whether the recording of NAME holds COUNT beeps
# or more so far.
beeps_heard() {
  local heard
  heard=$("$python" "$here/count_beeps.py" "$work/$1.raw" 2>/dev/null) || return 1
  [ "$(field beeps "$heard")" -ge "$2" ]
}
no_beeps_more_than() { ! beeps_heard "$1" $(($2 + 1)); }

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
  local name=$1 window until
  window=$(wait_window_named 10 "HORALUX   Clock - default.clk") || fatal "$name: no clock window"
  wmctrl -i -c "$window" || fatal "$name: the window manager did not take the close request"
  wait_for_exit "$clock" 10 || fatal "$name: the clock did not end after Close"
  [ "$status" -eq 0 ] || fatal "$name: the clock ended with status $status"
  # The recording goes on for a second after the end, so that the sound of
  # the last moments is in it whatever the sound server's latency.
  until=$(($(recorded "$name") + 1))
  recorded_to() { [ "$(recorded "$1")" -ge "$2" ]; }
  wait_until 10 "a second more of $name's recording" recorded_to "$name" "$until" ||
    fatal "$name: the recording stopped"
  kill "$recorder" 2>/dev/null || true
  wait "$recorder" 2>/dev/null || true
  beeps=$("$python" "$here/count_beeps.py" "$work/$name.raw")
  echo "$name: $beeps"
}

field() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"; }

# The flashing setting in the horal.dat the clock wrote at exit.
flashing_at_exit() { od -An -tu1 -j136 -N1 "$run/horal.dat" | tr -d ' '; }

# 1. Five beeps, no notification service. Then the time of a sixth and
# more, in which none may come: the last is due 2.8 s after the first.
ring plain 5 700
wait_until 20 "five beeps" beeps_heard plain 5 || fatal "plain: five beeps were not heard"
holds_for 2 "no sixth beep" no_beeps_more_than plain 5 || fatal "plain: more than five beeps"
finish plain
[ "$(field beeps "$beeps")" -eq 5 ] || fatal "plain: not five beeps: $beeps"
spacing=$(field spacing "$beeps")
"$python" - "$spacing" "$(field peak "$beeps")" "$(field sound "$beeps")" <<'EOF' || fatal "plain: $beeps"
import sys
low, high = (float(v) for v in sys.argv[1].split('..'))
peak, sound = float(sys.argv[2]), float(sys.argv[3])
ok = 0.6 <= low and high <= 0.8 and peak < 0.7 and sound < 4 * 0.7 + 0.5
sys.exit(0 if ok else 1)
EOF
[ "$(flashing_at_exit)" = 1 ] || fatal "plain: the caption no longer flashes without a notification service"

# 2. The note and its Stop.
"$python" -m dbusmock --session --template notification_daemon --logfile "$work/notes.log" \
  >"$work/notes.out" 2>&1 &
pids+=($!)
notification_service_answers() {
  dbus-send --session --print-reply --dest=org.freedesktop.Notifications \
    /org/freedesktop/Notifications org.freedesktop.Notifications.GetServerInformation \
    >/dev/null 2>&1
}
wait_until 10 "the fake notification service" notification_service_answers ||
  fatal "the fake notification service did not start: $(cat "$work/notes.out")"
ring stopped 30 500
wait_until 12 "the alarm's note" file_has "$work/notes.log" Notify || fatal "stopped: the alarm sent no note"
grep 'Notify' "$work/notes.log" | grep -q '"The alarm set for' || fatal "stopped: the note: $(cat "$work/notes.log")"
grep 'Notify' "$work/notes.log" | grep -q '"stop", "Stop"' || fatal "stopped: no Stop action: $(cat "$work/notes.log")"
# Stopped once it has been heard ringing.
wait_until 10 "two beeps" beeps_heard stopped 2 || fatal "stopped: the alarm was not heard"
window=$(wait_window_named 10 "HORALUX   Clock - default.clk") || fatal "stopped: no clock window"
"$python" - <<'EOF' || fatal "stopped: the Stop action could not be invoked"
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
caption_steady() { case "$(xprop -id "$window" WM_NAME)" in *'***'*) return 1 ;; esac; }
holds_for 2.5 "the caption steady" caption_steady || fatal "stopped: the caption still flashes after Stop"
finish stopped
"$python" - "$(field beeps "$beeps")" "$due" "$stop_at" <<'EOF' || fatal "stopped: beeps after Stop: $beeps"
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
[ "$(flashing_at_exit)" = 0 ] || fatal "stopped: the flashing was not ended by Stop"
echo "alarm sound and note: beeps counted, Stop ended the beeps and the flashing"
