#!/usr/bin/env bash
# End-to-end: the real program following moves of its wall clock, in a real
# X session (Xvfb and openbox) with private buses: a private system bus
# with fakes of the time service and of logind, and a private session bus
# with a fake notification service. The program runs without the right to
# set the clock; libfaketime changes only the time the program sees (the
# monotonic clock stays true), and the zone changes only inside a private
# mount namespace. Nothing here touches the machine's clock or zone.
#
# 1. Forward 1 h over an alarm 50 minutes ahead, which leaves it 10 minutes
#    behind: it rings late (the caption flashes).
# 2. Back to before that alarm, which has rung: it does not ring again.
# 3. Forward 2 h over an alarm: no ring, a note reaches the fake
#    notification service.
# 4. A sleep around a step of a day (PrepareForSleep true, then false): the
#    minimised caption shows the new date within a second of the wake.
# 5. A new zone bound over /etc/localtime in the program's mount namespace,
#    with the fake time service signalling Timezone: the minimised caption
#    shows the date in the new zone within two seconds.
# Everything started here is stopped by its process id.
#
# usage: time_moves_under_xvfb.sh PROGRAM DESIGN.clk
set -euo pipefail
program=$1
design=$2
here=$(dirname "$0")

source "$here/../../scripts/lib/x_session.sh"
source "$here/../../scripts/lib/private_bus.sh"
begin_scratch
failure_logs=("$work/run*/clock.log")

python=/usr/bin/python3
[ -x "$python" ] || python=python3
faketime_lib=""
for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
  [ -f "$candidate" ] && faketime_lib=$candidate && break
done
[ -n "$faketime_lib" ] || fatal "libfaketime is not installed (package faketime)"
command -v gdbus >/dev/null || fatal "gdbus is missing"
command -v unshare >/dev/null && command -v nsenter >/dev/null || fatal "unshare/nsenter missing"

start_x_session 1024x768x24 "$work" || fatal "no X session"
export DISPLAY=$display

mkdir "$work/system" "$work/session"
start_private_bus "$work/session" || fatal "no private session bus"
session_bus=$DBUS_SYSTEM_BUS_ADDRESS
start_private_bus "$work/system" || fatal "no private system bus"
system_bus=$DBUS_SYSTEM_BUS_ADDRESS
export DBUS_SESSION_BUS_ADDRESS=$session_bus
start_fake_timedated "$work/timedated.log" || fatal "no fake time service"
"$python" -m dbusmock --system --template logind --logfile "$work/logind.log" \
  >"$work/logind.out" 2>&1 &
pids+=($!)
"$python" -m dbusmock --session --template notification_daemon --logfile "$work/notify.log" \
  >"$work/notify.out" 2>&1 &
pids+=($!)
logind_answers() {
  gdbus introspect --address "$system_bus" --dest org.freedesktop.login1 \
    --object-path /org/freedesktop/login1 >/dev/null 2>&1
}
notifications_answer() {
  gdbus introspect --address "$session_bus" --dest org.freedesktop.Notifications \
    --object-path /org/freedesktop/Notifications >/dev/null 2>&1
}
wait_until 10 "the fake logind" logind_answers || fatal "no fake logind: $(cat "$work/logind.out")"
wait_until 10 "the fake notification service" notifications_answer ||
  fatal "no fake notification service: $(cat "$work/notify.out")"

# horal.dat for a run: the window at 100,100 300x300, no second hand, no
# screen saver, the alarm (when given, as seconds since 1970) at its local
# time of day with one beep.
write_settings() {
  local dir=$1 alarm=${2:-}
  "$python" - "$dir/horal.dat" "$alarm" <<'PY'
import struct, sys, time
path, alarm = sys.argv[1], sys.argv[2]
data = bytearray(147)
struct.pack_into('<hhhh', data, 0, 100, 100, 300, 300)
data[20] = 1                                   # NoSettingYet
data[24:24 + len(b'default.clk')] = b'default.clk'
struct.pack_into('<h', data, 103, time.localtime().tm_mday)  # LastCorrectionDay
data[112] = 1                                  # TitleBar
data[113] = 1                                  # AlwaysOnTop
if alarm:
    t = time.localtime(int(alarm))
    data[114] = 1                              # AlarmOn
    struct.pack_into('<iii', data, 115, t.tm_hour, t.tm_min, t.tm_sec)
    data[127] = 1 if t.tm_hour < 12 else 0     # AlarmAM
    struct.pack_into('<ii', data, 128, 1, 100)  # one beep
struct.pack_into('<i', data, 137, 0)           # no screen saver
struct.pack_into('<i', data, 141, 10)
open(path, 'wb').write(bytes(data))
PY
}

# run_clock N [PREFIX...]: starts the program in run directory N with the
# time it sees taken from $work/run$N/offset; sets clock (its pid) and
# window (its X window).
run_clock() {
  local n=$1
  shift
  local dir=$work/run$n
  (
    cd "$dir"
    unset QT_QPA_PLATFORM TZ
    export LD_PRELOAD=$faketime_lib FAKETIME_TIMESTAMP_FILE=$dir/offset FAKETIME_NO_CACHE=1 \
      FAKETIME_DONT_FAKE_MONOTONIC=1
    # In the sanitizer build the preloaded library comes before the
    # sanitizer's runtime, which is harmless here but refused by default.
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
    exec "$@" setpriv --bounding-set=-sys_time "$program"
  ) >"$dir/clock.log" 2>&1 &
  clock=$!
  pids+=($clock)
  window=$(wait_window_of_pid 15 "$clock" '"HORALUX   Clock - default.clk"') || fatal "run $n: no clock window"
}

new_run() {
  mkdir "$work/run$1"
  cp "$design" "$work/run$1/default.clk"
  echo "+0" >"$work/run$1/offset"
}
# Moves the time the program of run N sees to real time + SECONDS.
set_offset() { echo "+$2" >"$work/run$1/offset.new" && mv "$work/run$1/offset.new" "$work/run$1/offset"; }

caption() { xprop -id "$window" _NET_WM_NAME 2>/dev/null | sed -n 's/.*= "\(.*\)"$/\1/p'; }
icon_name() { xprop -id "$window" _NET_WM_ICON_NAME 2>/dev/null | sed -n 's/.*= "\(.*\)"$/\1/p'; }
# Whether the caption flashes now (is inverted, with its stars).
flashing() { case $(caption) in \*\*\**) return 0 ;; esac; return 1; }
steady() { ! flashing; }
# The minimised caption for a moment (seconds since 1970) in zone ZONE.
date_text() { TZ=$2 printf '%2d/%2d/%d' "$(TZ=$2 date -d "@$1" +%-d)" "$(TZ=$2 date -d "@$1" +%-m)" \
  "$(TZ=$2 date -d "@$1" +%Y)"; }
# wait_icon_name TEXT SECONDS: until the minimised caption is TEXT; sets
# waited to the milliseconds it took.
icon_name_is() { [ "$(icon_name)" = "$1" ]; }
wait_icon_name() {
  local from
  from=$(now_ms)
  wait_until "$2" "the minimised caption '$1'" icon_name_is "$1" || return 1
  waited=$(($(now_ms) - from))
}
close_clock() {
  wmctrl -i -c "$window" || fatal "the window manager did not take the close request"
  wait_for_exit "$clock" 10 || fatal "the clock did not end after Close"
  [ "$status" -eq 0 ] || fatal "the clock ended with status $status"
}

# 1 and 2: forward 1 h over an alarm 50 minutes ahead, then back before it.
new_run 1
alarm=$(($(date +%s) + 3000))
write_settings "$work/run1" "$alarm"
run_clock 1
holds_for 1.5 "the caption steady" steady || fatal "the caption flashes before any alarm"
set_offset 1 3600
wait_until 3 "the caption to flash" flashing || fatal "forward 1 h: the alarm 10 minutes behind did not ring late"
# The mouse passes over the window: two moves, as a hand makes them.
xdotool mousemove --window "$window" 150 150
sleep 0.3
xdotool mousemove --window "$window" 160 160
# Once it shows steady, it stays so for more than two ticks.
wait_until 3 "the caption steady" steady &&
  holds_for 2.5 "the caption steady" steady ||
  fatal "the flashing did not stop when the mouse passed over the window"
# Back to 6 s before the alarm that rang; it must not ring again when reached.
set_offset 1 $((alarm - 6 - $(date +%s)))
holds_for 10 "the caption steady" steady || fatal "set back before an alarm that rang: it rang again"
close_clock
echo "forward 1 h: rang late; set back before it: did not ring again"

# 3: forward 2 h over an alarm: a note, no ring.
new_run 3
alarm=$(($(date +%s) + 3000))
write_settings "$work/run3" "$alarm"
run_clock 3
set_offset 3 7200
noted() { grep -a -q 'missed when the clock was set forward' "$work/notify.log" 2>/dev/null; }
wait_until 5 "the note of a missed alarm" noted || fatal "forward 2 h: no note reached the notification service"
note=$(grep -a 'missed when the clock was set forward' "$work/notify.log")
[ "$(grep -ac 'missed' "$work/notify.log")" -eq 1 ] || fatal "more than one note: $(cat "$work/notify.log")"
holds_for 1.5 "the caption steady" steady || fatal "forward 2 h: the alarm rang"
close_clock
echo "forward 2 h: one note, no ring: $(echo "$note" | grep -ao 'Alarm [0-9:]* missed[a-z ]*')"

# 4: asleep around a step of a day: the minimised date within a second.
new_run 4
write_settings "$work/run4"
run_clock 4
xdotool windowminimize "$window"
today=$(date_text "$(date +%s)" UTC)
wait_icon_name "$today" 5 || fatal "minimised: caption '$(icon_name)', expected '$today'"
# Away from the minimised tick at each whole minute.
away_from_the_minute() { [ "$(date +%-S)" -ge 3 ] && [ "$(date +%-S)" -le 50 ]; }
wait_until 15 "a second away from the whole minute" away_from_the_minute || fatal "the clock of this machine stands"
emit_sleep() {
  gdbus call --address "$system_bus" --dest org.freedesktop.login1 \
    --object-path /org/freedesktop/login1 --method org.freedesktop.DBus.Mock.EmitSignal \
    org.freedesktop.login1.Manager PrepareForSleep b "[<$1>]" >/dev/null
}
emit_sleep true
set_offset 4 86400
tomorrow=$(date_text "$(($(date +%s) + 86400))" UTC)
emit_sleep false
wait_icon_name "$tomorrow" 1 ||
  fatal "woken a day later: caption '$(icon_name)' a second after the wake, expected '$tomorrow'"
echo "woken a day later: the minimised caption showed $tomorrow after $waited ms"
close_clock

# 5: a new zone in the program's own mount namespace.
new_run 5
write_settings "$work/run5"
utc_zone=/usr/share/zoneinfo/Etc/UTC
[ -f "$utc_zone" ] || fatal "no zoneinfo (package tzdata)"
run_clock 5 unshare -m --propagation private sh -c \
  'mount --bind "$0" /etc/localtime && exec "$@"' "$utc_zone"
xdotool windowminimize "$window"
now=$(date +%s)
today=$(date_text "$now" UTC)
wait_icon_name "$today" 5 || fatal "minimised in UTC: caption '$(icon_name)', expected '$today'"
# A zone whose date differs from UTC's now.
if [ "$(date -u +%-H)" -ge 10 ]; then zone=Pacific/Kiritimati; else zone=Pacific/Pago_Pago; fi
there=$(date_text "$(date +%s)" "$zone")
[ "$there" != "$today" ] || fatal "no zone with another date found"
nsenter -t "$clock" -m mount --bind "/usr/share/zoneinfo/$zone" /etc/localtime ||
  fatal "cannot bind the zone in the program's namespace"
gdbus call --address "$system_bus" --dest org.freedesktop.timedate1 \
  --object-path /org/freedesktop/timedate1 --method org.freedesktop.timedate1.SetTimezone \
  "$zone" false >/dev/null || fatal "the fake time service did not take the zone"
wait_icon_name "$there" 2 ||
  fatal "new zone $zone: caption '$(icon_name)' after 2 s, expected '$there'"
echo "new zone $zone: the minimised caption showed $there after $waited ms"
# The zone was the program's alone: the machine's is another.
! cmp -s /etc/localtime "/usr/share/zoneinfo/$zone" || fatal "the zone $zone reached this machine's /etc/localtime"
close_clock
echo "time moves under Xvfb: all passed"
