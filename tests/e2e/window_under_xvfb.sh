#!/usr/bin/env bash
# End-to-end: where the real program's window opens and what it saves, in a
# real X session (Xvfb of 1280 x 1024 with openbox, started here), and its
# end on a signal while a start-up message box is up. Each check starts the
# program in a folder of its own; every program is run without the right to
# set the clock and ended by its process id.
#
# usage: window_under_xvfb.sh PROGRAM DESIGN.clk
set -euo pipefail
program=$(realpath "$1")
design=$2

source "$(dirname "$0")/../../scripts/lib/x_session.sh"
begin_scratch
failure_logs=("$work/clock.log")

start_x_session 1280x1024x24 "$work" || fatal "no X session"
export DISPLAY=$display
unset QT_QPA_PLATFORM

# horal.dat: fields by byte offset. X, Y, W and H are signed 16-bit values
# at 0, 2, 4 and 6; WasMinimized is the byte at 21, TitleBar the one at 112.
put16() { # FILE OFFSET VALUE
  local v=$(( ($3 + 65536) % 65536 ))
  printf "$(printf '\\x%02x\\x%02x' $((v & 255)) $((v >> 8)))" |
    dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
put8() { printf "$(printf '\\x%02x' "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
# The saved rectangle as "X,Y WxH".
saved() { od -An -t d2 -N 8 "$1" | awk '{print $1","$2" "$3"x"$4}'; }
minimised() { od -An -t u1 -j 21 -N 1 "$1" | tr -d ' '; }

run_dir=""
new_folder() {
  run_dir="$work/$1"
  mkdir -p "$run_dir"
  cp "$design" "$run_dir/default.clk"
}
clock=""
start_clock() {
  (cd "$run_dir" && exec setpriv --bounding-set=-sys_time "$program") >>"$work/clock.log" 2>&1 &
  clock=$!
  pids+=("$clock")
}
# The top-level window of the clock process whose WM_NAME matches $1.
window=""
wait_window() {
  window=$(wait_window_of_pid 10 "$clock" "$1") || { window=""; return 1; }
}
outer() { outer_rect "$1"; }
# Whether the window is shown, not as an icon, at OUTER.
restored_to() { ! iconic "$window" && viewable "$window" && outer_is "$window" "$1"; }
wait_end() {
  wait_for_exit "$clock" 10 && return 0
  status=timeout
  return 1
}
# Starts the clock, waits until the window manager has framed it (the
# frame is what the clock saves around its window), closes it through the
# window manager.
start_and_close() {
  start_clock
  wait_window 'HORALUX   Clock|/20' || { fail "$1: no window"; kill "$clock"; wait_end; return; }
  wait_until 10 "the window framed" framed "$window" || fail "$1: the window was not framed"
  wmctrl -i -c "$window"
  wait_end || fail "$1: the clock did not end after Close"
}

# Ended minimised, the clock restores to the rectangle it had before it was
# minimised: the outer rectangle, and horal.dat then holds just that.
new_folder minimised
start_clock
wait_window 'HORALUX   Clock' || fatal "minimised: no window"
wait_settled 10 "$window" || fail "minimised: the window did not settle"
normal=$(outer "$window")
xdotool windowminimize "$window"
wait_until 10 "the window minimised" iconic "$window" || fail "minimised: the window manager did not minimise it"
wmctrl -i -c "$window"
wait_end || fail "minimised: the clock did not end"
[ "$(minimised "$run_dir/horal.dat")" = 1 ] || fail "minimised: WasMinimized not saved"
[ "$(saved "$run_dir/horal.dat")" = "$normal" ] ||
  fail "minimised: horal.dat holds $(saved "$run_dir/horal.dat"), not the window's $normal"
start_clock
wait_window '"[ 0-9]+/[ 0-9]+/[0-9]+"' || fatal "minimised: the second start is not minimised"
# The user restores it a while later, when the window manager has long
# framed the icon: the while is the user's, not a wait for the program.
wait_until 10 "the icon framed" framed "$window" || fail "minimised: the icon was not framed"
sleep 1.5
wmctrl -i -a "$window"
wait_until 10 "the window restored to $normal" restored_to "$normal" ||
  fail "minimised: restored to $(outer "$window"), not $normal"
wmctrl -i -c "$window"
wait_end || fail "minimised: the clock did not end after the restore"
[ "$(saved "$run_dir/horal.dat")" = "$normal" ] ||
  fail "minimised: horal.dat holds $(saved "$run_dir/horal.dat") after the restore"

# Three starts and exits in each mode save the same rectangle each time.
for mode in "with title bar" "without title bar" "ended minimised"; do
  new_folder "${mode// /-}"
  start_and_close "$mode"
  dat=$run_dir/horal.dat
  put16 "$dat" 0 120
  put16 "$dat" 2 90
  put16 "$dat" 4 350
  put16 "$dat" 6 351
  case $mode in
    "without title bar") put8 "$dat" 112 0 ;;
    "ended minimised") put8 "$dat" 21 1 ;;
  esac
  first=$(saved "$dat")
  results=()
  for _ in 1 2 3; do
    start_and_close "$mode"
    results+=("$(saved "$dat")")
  done
  [ "${results[0]}" = "$first" ] ||
    fail "$mode: horal.dat went from $first to ${results[0]} at the first start"
  for r in "${results[@]}"; do
    [ "$r" = "${results[0]}" ] || fail "$mode: horal.dat went from $first to ${results[*]}"
  done
done

# A saved place off every screen opens on the screen, whole, at its size.
new_folder offscreen
start_and_close offscreen
put16 "$run_dir/horal.dat" 0 2000
put16 "$run_dir/horal.dat" 2 1300
start_clock
wait_window 'HORALUX   Clock' || fatal "offscreen: no window"
wait_until 10 "the window at 930,674 350x350" restored_to "930,674 350x350" ||
  fail "offscreen: opened at $(outer "$window"), not 930,674 350x350"
kill -TERM "$clock"
wait_end || fail "offscreen: SIGTERM did not end the clock"

# The largest size at the farthest corner opens no larger than the screen,
# costs no more memory than a clock does, and a SIGTERM ends it.
new_folder largest
start_and_close largest
put16 "$run_dir/horal.dat" 0 -32768
put16 "$run_dir/horal.dat" 2 -32768
put16 "$run_dir/horal.dat" 4 32767
put16 "$run_dir/horal.dat" 6 32767
start_clock
wait_window 'HORALUX   Clock' || fatal "largest: no window"
wait_until 10 "the window at 0,0 1280x1024" restored_to "0,0 1280x1024" ||
  fail "largest: opened at $(outer "$window")"
# The most it has held, once it has drawn its face at that size.
wait_until 10 "the face drawn" painted "$window" || fail "largest: the face was not drawn"
rss=$(awk '/VmHWM/{print $2}' "/proc/$clock/status")
[ "$rss" -lt 300000 ] || fail "largest: $rss kB resident at most"
kill -TERM "$clock"
wait_end || fail "largest: SIGTERM did not end the clock"
[ "$(saved "$run_dir/horal.dat")" = "0,0 1280x1024" ] ||
  fail "largest: horal.dat holds $(saved "$run_dir/horal.dat")"

# A message box before the clock opens is in the middle of the screen; a
# SIGTERM while it is up ends the program, which writes horal.dat.
centred() { # "X,Y WxH" of a box: its middle near the screen's (640, 512)
  echo "$1" | awk -F'[ ,x]' '{cx = $1 + $3 / 2; cy = $2 + $4 / 2;
    exit !(cx > 616 && cx < 664 && cy > 488 && cy < 536)}'
}
box_centred() { shown_framed "$window" && centred "$(outer "$window")"; }
for box in "WARNING damaged settings" "ERROR missing design"; do
  caption=${box%% *}
  new_folder "${box#* }"
  rm -f "$run_dir/horal.dat"
  case $box in
    *damaged*) printf 'too short' >"$run_dir/horal.dat" ;;
    *missing*) rm "$run_dir/default.clk" ;;
  esac
  start_clock
  wait_window "\"$caption\"" || { fail "$box: no box"; kill "$clock"; wait_end; continue; }
  wait_until 10 "the box in the middle of the screen" box_centred ||
    fail "$box: the box is at $(outer "$window"), not in the middle of the screen"
  kill -TERM "$clock"
  wait_end || fail "$box: SIGTERM while the box is up did not end the clock"
  [ "$status" = 0 ] || fail "$box: ended with status $status"
  [ "$(stat -c %s "$run_dir/horal.dat" 2>/dev/null || echo 0)" -eq 147 ] ||
    fail "$box: horal.dat was not written"
done

end_checks "window under Xvfb: restored size, stable sizes, placement, boxes and SIGTERM all as expected"
