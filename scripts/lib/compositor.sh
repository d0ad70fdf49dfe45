# Compositors of a script's own, for the end-to-end tests on the desktops
# people use: GNOME's (mutter), Weston and Sway, each headless, each with a
# runtime directory of its own, so that several scripts can run at once.
# Sourced; the caller holds an array `pids` of the processes it started and
# ends them with stop_started (x_session.sh), by their ids only.
#
# Each start_* function sets:
#   runtime  the compositor's XDG_RUNTIME_DIR
#   wayland  its Wayland display name (in runtime)
#   display  its XWayland display (":N"), once an X client may connect
#   xauth    the X authority file, empty where the display needs none
# and fails, saying why, when the compositor does not come up.

# A runtime directory of mode 0700 under LOGDIR, owned by USER (root when
# not given).
make_runtime_dir() {
  local logs=$1 user=${2:-}
  runtime=$(mktemp -d "$logs/runtime.XXXXXX")
  chmod 700 "$runtime"
  [ -z "$user" ] || chown "$user" "$runtime"
}


# start_mutter LOGDIR: GNOME's compositor, headless with one virtual monitor
# of 1280 x 1024 and XWayland, on the session bus of the caller (its idle
# monitor serves org.gnome.Mutter.IdleMonitor there). ResetIdletime of that
# monitor plays input.
start_mutter() {
  local logs=$1 log
  command -v mutter >/dev/null || { echo "mutter is not installed" >&2; return 1; }
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "mutter needs a session bus" >&2; return 1; }
  make_runtime_dir "$logs"
  wayland=horalux-mutter
  log=$logs/mutter.log
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" MUTTER_DEBUG_RESET_IDLETIME=1 \
    mutter --headless --wayland --virtual-monitor 1280x1024 --wayland-display="$wayland" \
    >"$log" 2>&1 &
  pids+=($!)
  wait_until 15 "mutter's XWayland" file_has "$log" 'Using public X11 display' ||
    { echo "mutter did not start XWayland:" >&2; tail -5 "$log" >&2; return 1; }
  display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$log" | head -n 1)
  xauth=$(find "$runtime" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
  waits_for_x_display || { echo "mutter's XWayland $display does not answer" >&2; return 1; }
}

# start_weston LOGDIR: Weston at 1280 x 1024 with XWayland (which Weston
# starts when the first X client connects), on its x11 backend inside an
# Xvfb of its own (x_session.sh): input played on that X display with
# xdotool reaches Weston as a seat's, and a screenshot of it shows what
# Weston shows. Sets host, that display, and output_x, output_y, where
# Weston's output lies on it.
start_weston() {
  local logs=$1 log window
  command -v weston >/dev/null || { echo "weston is not installed" >&2; return 1; }
  start_x_session 1300x1100x24 "$logs" || { echo "no X session for weston's output" >&2; return 1; }
  host=$display
  make_runtime_dir "$logs"
  wayland=horalux-weston
  log=$logs/weston.log
  # A plain background and no panel, whose launcher a stray click would
  # start.
  printf '[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0xff203040\n' \
    >"$logs/weston.ini"
  env -u WAYLAND_DISPLAY DISPLAY="$host" XDG_RUNTIME_DIR="$runtime" \
    weston --config="$logs/weston.ini" --backend=x11-backend.so --xwayland --socket="$wayland" --width=1280 \
    --height=1024 --idle-time=0 --log="$log" >"$logs/weston.out" 2>&1 &
  pids+=($!)
  wait_until 15 "weston's XWayland" file_has "$log" 'xserver listening on display' ||
    { echo "weston did not offer XWayland:" >&2; tail -5 "$log" "$logs/weston.out" >&2; return 1; }
  display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" | head -n 1)
  xauth=""
  window=$(wait_until 10 "weston's output window" weston_output) ||
    { echo "weston's output window did not show on $host" >&2; return 1; }
  read -r output_x output_y < <(DISPLAY=$host xwininfo -id "$window" |
    awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}')
  # Pointer and keyboard of the host go to weston once the pointer is over
  # its output.
  DISPLAY=$host xdotool mousemove $((output_x + 1200)) $((output_y + 1000))
  waits_for_x_display || { echo "weston's XWayland $display does not answer" >&2; return 1; }
}

# Prints Weston's output window on host; fails while there is none.
weston_output() {
  local window
  window=$(DISPLAY=$host xwininfo -root -tree 2>/dev/null |
    awk '/"Weston Compositor/ && / 1280x1024/ {print $1; exit}')
  [ -n "$window" ] && echo "$window"
}

# The unprivileged account Sway runs under: it refuses to run as root.
sway_user() { echo nobody; }

# start_sway LOGDIR: Sway (wlroots), headless at 1280 x 1024 with XWayland,
# as an unprivileged user. Its IPC socket is in `sway_socket`; swaymsg with
# it plays input (seat - cursor move).
start_sway() {
  local logs=$1 log user home
  command -v sway >/dev/null || { echo "sway is not installed" >&2; return 1; }
  user=$(sway_user)
  id "$user" >/dev/null 2>&1 || { echo "there is no user $user to run sway as" >&2; return 1; }
  make_runtime_dir "$logs" "$user"
  home=$(mktemp -d "$logs/sway-home.XXXXXX")
  # Sway tells the display of its XWayland to the programs it starts; its
  # XWayland lets in only its own user, and root, who runs the clock and the
  # test tools, is let in too.
  cat >"$home/config" <<EOF
xwayland enable
output HEADLESS-1 resolution 1280x1024 position 0 0
default_border normal
# A clock floats where it is put, as a desktop's window does.
for_window [app_id="horalux"] floating enable
for_window [class="(?i)horalux"] floating enable
exec sh -c 'xhost +si:localuser:root >/dev/null; echo "\$DISPLAY" > "$home/display.new" && mv "$home/display.new" "$home/display"'
EOF
  chown -R "$user" "$home"
  log=$logs/sway.log
  if [ "$(id -u)" -eq 0 ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" HOME="$home" \
      WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
      setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
      sway -c "$home/config" >"$log" 2>&1 &
  else
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" HOME="$home" \
      WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 sway -c "$home/config" >"$log" 2>&1 &
  fi
  pids+=($!)
  wait_until 15 "sway to name its XWayland" test -s "$home/display" ||
    { echo "sway did not start:" >&2; tail -5 "$log" >&2; return 1; }
  display=$(cat "$home/display")
  wayland=$(find "$runtime" -maxdepth 1 -name 'wayland-*' -type s -printf '%f\n' | head -n 1)
  sway_socket=$(find "$runtime" -maxdepth 1 -name 'sway-ipc.*' -type s | head -n 1)
  xauth=""
  [ -n "$wayland" ] && [ -n "$sway_socket" ] ||
    { echo "sway has no Wayland or IPC socket in its runtime directory" >&2; return 1; }
  waits_for_x_display || { echo "sway's XWayland $display does not answer" >&2; return 1; }
}

# swaymsg as the user sway runs under, on its socket.
sway_msg() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid="$(sway_user)" --regid="$(id -g "$(sway_user)")" --clear-groups \
      swaymsg -s "$sway_socket" "$@"
  else
    swaymsg -s "$sway_socket" "$@"
  fi
}

# Until the X display of the compositor answers (XWayland may start on the
# first client, which this is).
waits_for_x_display() { wait_until 10 "the X display $display" x_display_answers; }
x_display_answers() { DISPLAY=$display XAUTHORITY=$xauth xprop -root >/dev/null 2>&1; }
