#!/usr/bin/env bash
# End-to-end: the real program on a real compositor started here, headless,
# with a runtime directory and a session bus of its own: GNOME's (mutter),
# Weston or Sway, the clock on its XWayland or natively on Wayland. Checked:
# - the clock starts without a word on its error output;
# - (XWayland) the title bar off and back on leaves the client size as it
#   was and no ghost of the frame on the face (screenshots of the window);
# - three starts in each mode (title bar, none, ended minimised) keep the
#   saved rectangle; natively, where a client cannot know its place, the
#   size, with the saved place left as it was;
# - (XWayland) stay-on-top where the compositor offers it;
# - the screen saver starts from the compositor's own idle source after the
#   delay of one minute, without any input, and ends on input played
#   through the compositor, with the window back as it was; on Weston, which
#   gives no idle time, it does not start and the clock keeps running.
# The title bar check comes first (its input starts the saver's minute
# anew); the three-start runs happen while that minute passes. Every
# program runs without the right to set the clock and is ended by its id.
# Where the compositor cannot start, the script fails and says why.
#
# usage: clock_on_compositor.sh mutter|weston|sway xwayland|wayland PROGRAM DESIGNS [SHOTS]
set -euo pipefail
if [ -z "${HORALUX_OWN_BUS:-}" ]; then
  HORALUX_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
compositor=$1
mode=$2
program=$(realpath "$3")
designs=$(realpath "$4")
shots=${5:+$(realpath "$5")}
here=$(dirname "$0")

source "$here/../../scripts/lib/x_session.sh"
source "$here/../../scripts/lib/compositor.sh"
work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
  stop_started
  rm -rf "$work"
}
trap cleanup EXIT
fail_context="$compositor, $mode"

case "$compositor" in
  mutter) start_mutter "$work" || fatal "mutter cannot start here" ;;
  weston) start_weston "$work" || fatal "weston cannot start here" ;;
  sway) start_sway "$work" || fatal "sway cannot start here" ;;
  *) fatal "unknown compositor $compositor" ;;
esac
export DISPLAY=$display XAUTHORITY=$xauth
# The clock has a runtime directory of its own (the compositor's may belong
# to another user) and reaches the compositor by the socket's full path.
compositor_runtime=$runtime
make_runtime_dir "$work"
export XDG_RUNTIME_DIR=$runtime
if [ "$mode" = wayland ]; then
  # In the sanitizer build: Qt's Wayland platform plugin leaves memory of
  # its own (and of libwayland-client) at exit and is unloaded before the
  # leak check, so its stacks cannot be matched by a suppression. The leak
  # check of the program stays on in every run on X11 and offscreen.
  clock_env=(env -u DISPLAY WAYLAND_DISPLAY="$compositor_runtime/$wayland" QT_QPA_PLATFORM=wayland
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
else
  clock_env=(env -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$compositor_runtime/$wayland")
fi
# The window manager's close where the compositor takes it (_NET_CLOSE_WINDOW);
# otherwise the end of the session, SIGTERM.
closes_windows=""
DISPLAY=$display xprop -root _NET_SUPPORTED | grep -q _NET_CLOSE_WINDOW && closes_windows=yes

# horal.dat fields by byte offset: X, Y, W, H signed 16-bit at 0, 2, 4, 6;
# WasMinimized the byte at 21; TitleBar the byte at 112.
put8() { printf "$(printf '\\x%02x' "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
saved() { od -An -t d2 -N 8 "$1" | awk '{print $1","$2" "$3"x"$4}'; }
saved_size() { od -An -t d2 -j 4 -N 4 "$1" | awk '{print $1"x"$2}'; }

# new_folder NAME: a folder with the user's design and three queued ones.
new_folder() {
  run_dir=$work/$1
  mkdir -p "$run_dir"
  for name in default compass nursery roman; do cp "$designs/$name.clk" "$run_dir/"; done
  printf 'compass\r\nnursery\r\nroman\r\n' >"$run_dir/horalux.que"
}
# start_clock LOG: the clock in run_dir; its id in clock.
start_clock() {
  (cd "$run_dir" && exec "${clock_env[@]}" setpriv --bounding-set=-sys_time "$program") \
    >"$1" 2>&1 &
  clock=$!
  pids+=("$clock")
  clock_logs[$clock]=$1
}
declare -A clock_logs
# The X window of a clock process, by its _NET_WM_PID and a caption.
wait_x_window() { wait_window_of_pid 10 "$1" "$2"; } # PID PATTERN
pixel_of() { # IMAGE X Y: as #RRGGBB
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1
}
# Input to the clock's X window at a point of it, and keys to it: on Weston
# through the X display its output shows on, elsewhere to XWayland itself.
x_click() { # X Y within the window
  if [ "$compositor" = weston ]; then
    local wx wy
    read -r wx wy < <(xwininfo -id "$saver_window" |
      awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}')
    # Weston's x11 backend takes the pointer once it enters its output
    # window, and follows it from the moves after the first.
    DISPLAY=$host xdotool mousemove 1 1 sleep 0.3 mousemove $((output_x + wx + $1)) $((output_y + wy + $2)) sleep 0.3 \
      mousemove_relative 2 2 sleep 0.3 click 1
  else
    xdotool mousemove --window "$saver_window" "$1" "$2" click 1
  fi
}
# On a loaded machine a played key can stay down past the server's repeat
# delay, and XWayland then repeats it without end: to the clock that is a
# held key, which rightly keeps the screen saver off. The keys are played
# with the server's repeat off, and let go again after.
x_keys() {
  local server=$display
  [ "$compositor" = weston ] && server=$host
  DISPLAY=$server xset r off
  if [ "$compositor" = weston ]; then
    DISPLAY=$host xdotool key "$@"
  else
    xdotool key --window "$saver_window" "$@"
  fi
  DISPLAY=$server xdotool keyup "$@"
}
# Where the clock's X window lies on XWayland's screen, as "X,Y".
x_place() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x","y}'; }
# A drag of the clock's window by its title bar on Weston, DX and DY pixels
# in steps, through the X display its output shows on.
weston_drag() { # DX DY
  local wx wy
  IFS=, read -r wx wy < <(x_place "$saver_window")
  DISPLAY=$host xdotool mousemove 1 1 sleep 0.3 mousemove $((output_x + wx + 100)) $((output_y + wy - 12)) \
    sleep 0.3 mousemove_relative 2 2 sleep 0.3 mousedown 1 sleep 0.3 mousemove_relative 20 20 sleep 0.2 \
    mousemove_relative $(($1 - 20)) $(($2 - 20)) sleep 0.3 mouseup 1
}
# What Weston shows at a point of its output.
weston_pixel() { # X Y
  import -display "$host" -window root -crop "1x1+$((output_x + $1))+$((output_y + $2))" +repage \
    -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1
}
client_size() { xwininfo -id "$1" | awk '/^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print w"x"h}'; }
x_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null || true; }
# The clock's node in sway's tree: its size and full-screen mode.
sway_node() { # PID
  sway_msg -t get_tree | python3 -c '
import json, sys
def walk(n):
    yield n
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        yield from walk(c)
for n in walk(json.load(sys.stdin)):
    if n.get("pid") == int(sys.argv[1]):
        r = n["window_rect"]
        print("%dx%d %d" % (r["width"], r["height"], n.get("fullscreen_mode", 0)))
        break
' "$1"
}
# Ends a clock: the window manager's close on XWayland where it is offered,
# else SIGTERM (the end of the session), as natively, where no test tool can
# ask the compositor to close a window. Its status must be 0.
end_clock() { # PID WINDOW
  if [ "$mode" = xwayland ] && [ -n "$2" ] && [ -n "$closes_windows" ]; then
    wmctrl -i -c "$2" || true
  else
    kill -TERM "$1"
  fi
  wait_for_exit "$1" 10 || { fail "the clock did not end"; kill "$1"; return 1; }
  [ "$status" -eq 0 ] ||
    fail "the clock ended with status $status: $(tail -c 1500 "${clock_logs[$1]:-/dev/null}" 2>/dev/null)"
}

# ---------------------------------------------------------------------------
# The screen-saver run: started first, since its minute without input runs
# while the other checks do theirs.
new_folder saver
python3 "$here/../../scripts/lib/write_settings.py" "$run_dir/horal.dat" \
  --window 120,90,350,351 --second-hand 0 --saver 1,2
saver_dir=$run_dir
clock_started=$(now_ms)
started=$clock_started
start_clock "$work/saver.log"
saver_clock=$clock
saver_window=""
if [ "$mode" = xwayland ]; then
  saver_window=$(wait_x_window "$saver_clock" 'HORALUX   Clock') || fatal "no clock window on $display"
else
  sleep 3
  kill -0 "$saver_clock" 2>/dev/null || fatal "the clock ended at once: $(cat "$work/saver.log")"
fi
sleep 2
[ -s "$work/saver.log" ] && fail "the clock wrote to its error output: $(head -c 2000 "$work/saver.log")"
echo "$compositor, $mode: the clock started"

if [ "$mode" = xwayland ]; then
  # Stay on top where the compositor offers it: the clock asks for it from
  # the start.
  if DISPLAY=$display xprop -root _NET_SUPPORTED | grep -q _NET_WM_STATE_ABOVE; then
    x_state "$saver_window" | grep -q _NET_WM_STATE_ABOVE ||
      fail "the compositor offers stay-on-top, the clock is not on top: $(x_state "$saver_window")"
    echo "$compositor: stay-on-top offered and taken"
  else
    echo "$compositor: no stay-on-top offered"
  fi
  # Weston takes keys for the window it was last clicked in.
  [ "$compositor" = weston ] && x_click 100 100 && sleep 1
  before=$(client_size "$saver_window")
  [ -n "$shots" ] && import -window "$saver_window" "$shots/$compositor-before.png"
fi

# ---------------------------------------------------------------------------
# The title bar off and on (XWayland, where input can be played to the
# window): the client size comes back and the face shows no frame.
if [ "$mode" = xwayland ]; then
  # The check is input, so the saver's minute starts again after it. Weston
  # gives the keys to the window last clicked in.
  x_keys alt+s
  sleep 0.5
  x_keys i
  sleep 1.5
  off=$(client_size "$saver_window")
  [ -n "$shots" ] && [ "$compositor" = weston ] && import -display "$host" -window root "$shots/weston-screen-off.png"
  # No ghost of the frame: without the title bar the face's top corner is
  # the design's background, as its bottom corner is.
  import -window "$saver_window" "$work/off.png"
  [ -n "$shots" ] && cp "$work/off.png" "$shots/$compositor-off.png"
  corner=$(pixel_of "$work/off.png" 2 2)
  edge=$(pixel_of "$work/off.png" 2 $((${off#*x} - 3)))
  if [ "$off" = "$before" ]; then
    fail "title bar off: the window stayed $off: the keys of the Settings menu did not reach it"
  elif [ -z "$corner" ] || [ "$corner" != "$edge" ]; then
    fail "title bar off: the face's top corner is $corner, its bottom corner $edge: a ghost of the frame"
  elif [ "$compositor" = weston ]; then
    # Weston's screen just above the window without its frame: the
    # background, not the old frame.
    read -r wx wy < <(xwininfo -id "$saver_window" |
      awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}')
    above=$(weston_pixel $((wx + 20)) $((wy - 12)))
    [ "$above" = "$(weston_pixel 1275 1019)" ] ||
      fail "title bar off: Weston shows $above above the window, not its background: a ghost of the frame"
  fi
  x_click 100 100
  sleep 1.5
  after=$(client_size "$saver_window")
  [ "$after" = "$before" ] || fail "title bar off and on: client $before, then $off, then $after"
  [ -n "$shots" ] && import -window "$saver_window" "$shots/$compositor-on.png"
  echo "$compositor: title bar off and on: client $before, $off, $after"
  if [ "$compositor" = weston ]; then
    # A drag by the title bar: Weston's window manager tells the window
    # nothing of the move, the clock must still save where it is now and its
    # own size (not one with Weston's shadow in it); checked at the end.
    from=$(x_place "$saver_window")
    weston_drag 120 80
    sleep 1
    dragged=$(x_place "$saver_window")
    [ "$dragged" = "$((${from%,*} + 120)),$((${from#*,} + 80))" ] ||
      fail "the drag by Weston's title bar took the window from $from to $dragged, not by 120,80"
    echo "weston: dragged from $from to $dragged"
  fi
  started=$(now_ms)
fi

# ---------------------------------------------------------------------------
# Three starts in each mode keep the saved rectangle.
for kind in title-bar no-title-bar minimised; do
  new_folder "$kind"
  python3 "$here/../../scripts/lib/write_settings.py" "$run_dir/horal.dat" \
    --window 200,150,403,301 --saver 0,2
  case $kind in
    no-title-bar) put8 "$run_dir/horal.dat" 112 0 ;;
    minimised) put8 "$run_dir/horal.dat" 21 1 ;;
  esac
  first=$(saved "$run_dir/horal.dat")
  results=()
  for _ in 1 2 3; do
    start_clock "$work/$kind.log"
    w=""
    if [ "$mode" = xwayland ]; then
      w=$(wait_x_window "$clock" 'HORALUX|/') || fail "$kind: no window"
    fi
    sleep 1.5
    end_clock "$clock" "$w" || true
    results+=("$(saved "$run_dir/horal.dat")")
  done
  for r in "${results[@]}"; do
    if [ "$mode" = xwayland ] && [ "$compositor" = sway ]; then
      # Sway places a floating window itself, in the middle of the output:
      # the size stays, and the place the compositor chose from then on.
      [ "${r#* }" = "${first#* }" ] && [ "$r" = "${results[0]}" ] ||
        fail "$kind: horal.dat went from $first to ${results[*]}"
    elif [ "$mode" = xwayland ]; then
      [ "$r" = "$first" ] || fail "$kind: horal.dat went from $first to ${results[*]}"
    else
      # Natively the size is kept and the place is left as it was written.
      [ "$r" = "$first" ] || fail "$kind: horal.dat went from $first to ${results[*]} (native)"
    fi
  done
  echo "$compositor, $mode, $kind: three starts saved ${results[*]}"
done

# ---------------------------------------------------------------------------
# The screen saver, from the compositor's idle source, with no input.
in_saver() {
  if [ "$mode" = xwayland ]; then
    x_state "$saver_window" | grep -q _NET_WM_STATE_FULLSCREEN
  elif [ "$compositor" = sway ]; then
    [ "$(sway_node "$saver_clock" | awk '{print $2}')" = 1 ]
  else
    # Weston's background at the corner of its output is covered by the
    # full-screen clock.
    [ "$(weston_pixel 1275 1019)" != "$panel" ]
  fi
}
[ "$compositor" = weston ] && panel=$(weston_pixel 1275 1019)
if [ "$compositor" = mutter ] && [ "$mode" = wayland ]; then
  fail "the clock does not run natively on mutter here"
elif [ "$compositor" = weston ]; then
  # Weston 10 tells no client the user's idle time: no idle protocol, no
  # idle monitor on the bus, and XWayland's own idle time counts only the
  # input to X windows. The documented behaviour there: the screen saver
  # does not start, and the clock keeps running. Checked for SaverDelay +
  # 15 s since the last input played, with none played meanwhile.
  echo "$compositor, $mode: Weston gives no idle time: the screen saver must stay off"
  import -display "$host" -window root "$work/weston-first.png"
  while [ $(($(now_ms) - started)) -lt 75000 ]; do
    in_saver && fatal "the screen saver started on Weston, which gives no idle time," \
      "$(($(now_ms) - started)) ms after the last input"
    kill -0 "$saver_clock" 2>/dev/null || fatal "the clock ended while no input came"
    sleep 0.5
  done
  # The clock kept running: its minute hand moved on Weston's screen in
  # those 75 s.
  import -display "$host" -window root "$work/weston-last.png"
  changed=$(compare -metric AE "$work/weston-first.png" "$work/weston-last.png" null: 2>&1 || true)
  [ "${changed%% *}" != 0 ] || fail "Weston's screen did not change in 75 s: the clock stood still"
  [ -n "$shots" ] && cp "$work/weston-last.png" "$shots/weston-$mode-no-saver.png"
  echo "$compositor, $mode: no screen saver in 75 s without input, the clock kept running" \
    "($changed pixels changed)"
else
  entered=""
  while [ $(($(now_ms) - started)) -lt 80000 ]; do
    if in_saver; then entered=$(now_ms); break; fi
    kill -0 "$saver_clock" 2>/dev/null || fatal "the clock ended before the screen saver started"
    sleep 0.25
  done
  if [ -z "$entered" ]; then
    fail "the screen saver did not start within 80 s without input"
  else
    echo "$compositor, $mode: screen saver $((entered - clock_started)) ms after the start," \
      "$((entered - started)) ms after the last input played"
    [ $((entered - clock_started)) -ge 59000 ] ||
      fail "the screen saver started after only $((entered - clock_started)) ms"
    [ -n "$shots" ] && [ -n "$saver_window" ] && import -window "$saver_window" "$shots/$compositor-saver.png"
    # Input played through the compositor, more than two seconds after the
    # mode began.
    sleep 2.5
    case "$compositor" in
      mutter)
        gdbus call --session --dest org.gnome.Mutter.IdleMonitor \
          --object-path /org/gnome/Mutter/IdleMonitor/Core \
          --method org.gnome.Mutter.IdleMonitor.ResetIdletime >/dev/null ||
          fail "the idle monitor did not take ResetIdletime"
        ;;
      sway)
        sway_msg -- seat - cursor move 40 40 >/dev/null
        sway_msg -- seat - cursor move -20 -20 >/dev/null
        ;;
    esac
    left=""
    for _ in $(seq 40); do
      if ! in_saver; then left=yes; break; fi
      sleep 0.1
    done
    [ -n "$left" ] || fail "the screen saver did not end on input played through $compositor"
    sleep 1.5
    if [ -n "$left" ] && [ "$mode" = xwayland ]; then
      back=$(client_size "$saver_window")
      [ "$back" = "$before" ] || fail "after the screen saver the client is $back, not $before"
    fi
  fi
fi

end_clock "$saver_clock" "$saver_window" || true
r=$(saved "$saver_dir/horal.dat")
if [ "$mode" = xwayland ] && [ "$compositor" = sway ]; then
  [ "${r#* }" = 350x351 ] || fail "after the screen saver horal.dat holds $r, not the size 350x351"
elif [ "$mode" = xwayland ] && [ "$compositor" = weston ]; then
  # Under Weston's window manager for XWayland a change of the title bar
  # maps the window anew (that window manager keeps the old frame
  # otherwise), and Weston then places it itself; the drag then moved it.
  # Weston publishes no frame extents: the clock saves where its window is
  # after the drag, at the client size it kept.
  [ "$r" = "$dragged 350x351" ] ||
    fail "after the title bar, the drag and the saver horal.dat holds $r, not $dragged 350x351"
  echo "weston, xwayland: saved after the title bar change and the drag $r"
elif [ "$mode" = xwayland ]; then
  [ "$r" = "120,90 350x351" ] || fail "after the screen saver horal.dat holds $r, not 120,90 350x351"
else
  [ "$r" = "120,90 350x351" ] || fail "after the screen saver horal.dat holds $r, not 120,90 350x351 (native)"
fi
end_checks "$compositor, $mode: all checks passed"
