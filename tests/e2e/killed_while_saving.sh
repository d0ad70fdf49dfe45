#!/usr/bin/env bash
# End-to-end: the real program ended with SIGTERM, which makes it save its
# settings, and killed with SIGKILL a few milliseconds later, while it may be
# saving. Runs it RUNS times in one folder under its own Xvfb, naming a.clk
# and b.clk in turn on the command line, so that each run's record differs
# from the one before in its clock file field. After each kill horal.dat must
# be the record that was there before or the whole record of the run that was
# killed, and no more than one temporary file of an interrupted save may be
# left, since each save clears those of earlier ones. A last run that is not
# killed must leave horal.dat and nothing else.
#
# usage: killed_while_saving.sh PROGRAM DESIGN.clk [RUNS [LONGEST_WAIT_MS]]
set -euo pipefail
program=$(realpath "$1")
design=$2
runs=${3:-60}
longest=${4:-8}

source "$(dirname "$0")/../../scripts/lib/x_session.sh"
work=$(mktemp -d)
pids=()
clock=""
cleanup() {
  [ -z "$clock" ] || kill_own KILL "$clock"
  stop_started
  [ -n "${KEEP:-}" ] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
failure_logs=("$work/clock.log")

start_x_session 640x480x24 "$work" || fatal "no X session"
export DISPLAY=$display
unset QT_QPA_PLATFORM

run=$work/run
mkdir "$run"
cp "$design" "$run/a.clk"
cp "$design" "$run/b.clk"

# Starts the clock on design $1 in the run folder and waits for its window.
# Sets clock to its process id. setpriv runs the program in its own place, so
# the id is the program's.
start_clock() {
  (cd "$run" && exec setpriv --bounding-set=-sys_time "$program" "$1") >>"$work/clock.log" 2>&1 &
  clock=$!
  for _ in $(seq 500); do
    # Read whole first: grep -q ending early would fail the pipe.
    windows=$(xwininfo -root -tree 2>/dev/null || true)
    case "$windows" in *"\"HORALUX   Clock - $1\""*) return 0 ;; esac
    kill -0 "$clock" 2>/dev/null || fatal "the clock ended at start-up"
    # Closely: the kill that follows must come at any moment of the save.
    sleep 0.01
  done
  fatal "no window with the caption 'HORALUX   Clock - $1'"
}

temporaries() { find "$run" -maxdepth 1 -name '.horal.dat.????????.tmp' | wc -l; }

# Whether horal.dat is a whole record naming design $1: 147 bytes, the clock
# file field at offset 24 holding the name and zeros up to its 79 bytes.
is_record_of() {
  [ "$(stat -c %s "$run/horal.dat")" -eq 147 ] || return 1
  local field expected
  field=$(od -An -v -tx1 -j24 -N79 "$run/horal.dat" | tr -d ' \n')
  expected=$(printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n')
  expected=$expected$(printf '00%.0s' $(seq $((79 - ${#1}))))
  [ "$field" = "$expected" ]
}

# A pipe that never gives anything, for waits shorter than a program start:
# the shell's own read, timed out, is the wait.
mkfifo "$work/never"
exec {never}<>"$work/never"
pause_ms() { read -r -t "$(printf '0.%03d' "$1")" -u "$never" _ || true; }

kept=0
replaced=0
left=0
for i in $(seq "$runs"); do
  if [ $((i % 2)) -eq 1 ]; then name=a.clk; else name=b.clk; fi
  had_record=no
  if [ -e "$run/horal.dat" ]; then
    had_record=yes
    cp "$run/horal.dat" "$work/before"
  fi
  start_clock "$name"
  kill -TERM "$clock"
  # From none to the longest wait: from before the save begins to after it ends.
  pause_ms $((RANDOM % (longest + 1)))
  kill_own KILL "$clock"
  wait "$clock" 2>/dev/null || true
  clock=""

  if [ "$had_record" = yes ]; then
    [ -e "$run/horal.dat" ] || fatal "run $i: horal.dat is gone"
    if cmp -s "$run/horal.dat" "$work/before"; then
      kept=$((kept + 1))
    elif is_record_of "$name"; then
      replaced=$((replaced + 1))
    else
      fatal "run $i: horal.dat ($(stat -c %s "$run/horal.dat") bytes) is neither the record before nor a whole record of $name"
    fi
  elif [ -e "$run/horal.dat" ]; then
    is_record_of "$name" || fatal "run $i: the first horal.dat is not a whole record of $name"
    replaced=$((replaced + 1))
  fi
  count=$(temporaries)
  [ "$count" -le 1 ] || fatal "run $i: $count temporary files of interrupted saves"
  [ "$count" -eq 0 ] || left=$((left + 1))
done

# One run ended in order: it saves, and its save clears what the last kill
# left.
start_clock a.clk
kill -TERM "$clock"
wait_for_exit "$clock" 5 || fatal "the clock did not end after SIGTERM"
clock=""
[ "$status" -eq 0 ] || fatal "the clock ended with status $status"
is_record_of a.clk || fatal "the last run did not save a whole record"
[ "$(temporaries)" -eq 0 ] || fatal "temporary files are left after a save that was not killed"
# A run that never gets to its exit keeps what changed more than two
# seconds before its end: the window moved by the window manager and the
# second hand switched on from the menu, then SIGKILL three seconds later.
# A queue with a clock in it, so that no warning of an empty one takes the
# keys.
printf 'a\r\n' >"$run/horalux.que"
start_clock a.clk
window=$(wait_window_of_pid 10 "$clock" '"HORALUX   Clock - a.clk"') || fatal "no window of the clock to move"
# Where the window manager puts the frame: the outer rectangle's corner.
frame_corner() { outer_rect "$window" | cut -d' ' -f1; }
corner_is() { shown_framed "$window" && [ "$(frame_corner)" = "$1" ]; }
# moved_from CORNER: whether the frame stands elsewhere than CORNER, and
# where it stood the last time this was asked (moved, set to it): the
# window manager has done the move and placed the frame by its rules.
moved=""
moved_from() {
  local now
  now=$(frame_corner)
  [ "$now" != "$1" ] && [ "$now" = "$moved" ] && return 0
  moved=$now
  return 1
}
second_hand() { od -An -t u1 -j 109 -N 1 "$run/horal.dat" | tr -d ' '; }
saved_corner() { od -An -t d2 -N 4 "$run/horal.dat" | awk '{print $1","$2}'; }
# First the window stands where the clock put it, framed by the window
# manager; then the window manager moves it.
wait_until 5 "the window framed at 50,50" corner_is 50,50 ||
  fatal "the window did not settle at 50,50: $(frame_corner)"
wmctrl -i -r "$window" -e 0,210,160,-1,-1
# The window manager places the frame by its own rules; where it stands is
# what must be kept.
moved=50,50
wait_until 5 "the window moved" moved_from 50,50 || fatal "the window manager did not move the window"
# Settings > Second Hand, from the keyboard.
focus "$window" || fatal "the clock's window did not take the focus"
menu_keys alt+s s || fatal "Settings > Second Hand could not be chosen"
# The three seconds are the test's: what changed more than two seconds
# before the end must be on the disk.
sleep 3
kill -KILL "$clock"
wait "$clock" 2>/dev/null || true
clock=""
[ "$(saved_corner)" = "$moved" ] ||
  fatal "killed 3 s after a move to $moved, horal.dat holds $(saved_corner)"
[ "$(second_hand)" = 1 ] ||
  fatal "killed 3 s after the second hand was switched on, horal.dat holds SecondHand $(second_hand)"
[ "$(temporaries)" -eq 0 ] || fatal "a temporary file is left after the run was killed"

# The display goes away 3 s after a move: the program ends on the lost
# connection without its exit, and horal.dat keeps the move. Last, since it
# ends the X session.
start_clock a.clk
window=$(wait_window_of_pid 10 "$clock" '"HORALUX   Clock - a.clk"') ||
  fatal "no window of the clock to move before the display goes"
# It opens where the last run left it.
before=$(saved_corner)
wait_until 5 "the window framed at $before" corner_is "$before" ||
  fatal "the window did not settle at $before: $(frame_corner)"
wmctrl -i -r "$window" -e 0,330,250,-1,-1
moved=$before
wait_until 5 "the window moved" moved_from "$before" ||
  fatal "the window manager did not move the window before the display went"
# Three seconds of the test's, as above.
sleep 3
kill -KILL "$server"
wait_for_exit "$clock" 10 || fatal "the clock did not end when its display went away"
clock=""
[ "$(saved_corner)" = "$moved" ] ||
  fatal "the display went 3 s after a move to $moved; horal.dat holds $(saved_corner)"

echo "killed while saving: $runs runs, $kept kept horal.dat as it was, $replaced replaced it," \
  "$left left a temporary file; the last save cleared them; a move and a menu change 3 s" \
  "before a kill, and a move 3 s before the display went, were kept"
