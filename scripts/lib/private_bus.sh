# A private D-Bus of a test's own, standing in for the system bus, with a
# fake of the desktop's time service on it (python3-dbusmock's timedated
# template). Nothing on it reaches the machine's clock. Sourced; the caller
# holds an array `pids` of the processes it started and ends them by their
# ids (stop_started of x_session.sh does).

# start_private_bus DIR: starts dbus-daemon with a session-type
# configuration listening in DIR, and exports DBUS_SYSTEM_BUS_ADDRESS so
# that every program started afterwards takes it for the system bus.
start_private_bus() {
  local dir=$1 address=""
  cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$dir/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$dir/bus.conf" --nofork --print-address=1 >"$dir/bus.address" \
    2>"$dir/bus.log" &
  pids+=($!)
  wait_until 10 "the private bus's address" test -s "$dir/bus.address" || true
  address=$(head -n 1 "$dir/bus.address" 2>/dev/null || true)
  [ -n "$address" ] || { echo "the private bus did not start: $(cat "$dir/bus.log")" >&2; return 1; }
  export DBUS_SYSTEM_BUS_ADDRESS=$address
}

# Whether the fake time service answers on the private bus.
fake_timedated_answers() {
  dbus-send --bus="$DBUS_SYSTEM_BUS_ADDRESS" --print-reply --dest=org.freedesktop.timedate1 \
    /org/freedesktop/timedate1 org.freedesktop.DBus.Properties.Get \
    string:org.freedesktop.timedate1 string:NTP >/dev/null 2>&1
}

# start_fake_timedated LOG [NTP]: the fake time service on the private bus,
# with network time synchronisation off (or NTP, "true" or "false"). Every
# call it takes is written to LOG, one line each, such as
# "1766390000.123 SetTime 3750000 True True". Waits until it answers.
start_fake_timedated() {
  local log=$1 ntp=${2:-false}
  local python=/usr/bin/python3
  [ -x "$python" ] || python=python3
  local parameters='{"NTP": false}'
  [ "$ntp" = true ] && parameters='{"NTP": true}'
  "$python" -m dbusmock --system --template timedated --parameters "$parameters" \
    --logfile "$log" >"$log.out" 2>&1 &
  pids+=($!)
  wait_until 10 "the fake time service" fake_timedated_answers && return 0
  echo "the fake time service did not start: $(cat "$log.out")" >&2
  return 1
}
