#!/usr/bin/env bash
# End-to-end: the screen saver of the real program in a real X session
# (Xvfb and openbox, started here). HORALUX runs in an empty folder with its
# own design and three queued ones, a delay of one minute and a change time
# of two seconds, with no input at all. After a little more than a minute
# the window must be full screen without a frame, the queued designs must
# follow one another every two seconds in queue order, and a key press must
# bring back the window's old rectangle, caption and design. The designs
# are told apart by their background colours in a corner of the window.
# The program runs without the right to set the system time. Everything
# started here is stopped by its process id.
#
# usage: screen_saver_under_xvfb.sh PROGRAM DESIGN_DIRECTORY [SCREENSHOT_DIRECTORY]
set -euo pipefail
program=$(realpath "$1")
designs=$(realpath "$2")
shots=${3:+$(realpath "$3")}

source "$(dirname "$0")/../../scripts/lib/x_session.sh"
begin_scratch
failure_logs=("$work/clock.log")

start_x_session 1024x768x24 "$work" || fatal "no X session"
export DISPLAY=$display

mkdir "$work/run"
for name in default compass nursery roman; do cp "$designs/$name.clk" "$work/run/"; done
printf 'compass\r\nnursery\r\nroman\r\n' >"$work/run/horalux.que"
# The window at (200, 150), 360 x 300, no second hand (so that a design's
# picture stays still between the changes), delay 1 minute, change time 2 s.
python3 "$(dirname "$0")/../../scripts/lib/write_settings.py" "$work/run/horal.dat" \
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
window=$(wait_window_named 15 "$caption") || fatal "no window with the caption '$caption'"

# The window's client area on the screen: x y width height.
geometry() { client_rect "$window"; }
# The colour of one pixel of the screen, as #RRGGBB.
pixel() {
  import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1
}
fullscreen() { has_state "$window" FULLSCREEN; }
not_fullscreen() { ! fullscreen; }
frame() { xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed 's/.*= //'; }

# Framed by the window manager at its saved place, and drawn.
wait_until 15 "the window framed at 200,150 360x300" outer_is "$window" "200,150 360x300" ||
  fatal "the window is at $(outer_rect "$window"), not at its saved 200,150 360x300"
wait_until 10 "the face drawn" painted "$window" || fatal "the window shows no face"
read -r x0 y0 w0 h0 <<<"$(geometry)"
frame0=$(frame)
own=$(pixel $((x0 + 3)) $((y0 + 3)))
[ -n "$own" ] || fatal "cannot read the screen"
[ -n "$shots" ] && import -window root "$shots/before.png"
case "$frame0" in *[1-9]*) ;; *) fatal "the normal window has no frame: $frame0" ;; esac

# No input at all: the mode begins at the first idle check past a minute.
entered=""
while [ $(( $(now_ms) - started )) -lt 90000 ]; do
  if fullscreen; then entered=$(now_ms); break; fi
  kill -0 "$clock" 2>/dev/null || fatal "the clock ended before the screen saver started"
  sleep 0.2
done
[ -n "$entered" ] || fatal "not full screen 90 s after the start"
after=$(( entered - started ))
[ "$after" -ge 60000 ] || fatal "full screen after only $after ms"
echo "full screen $after ms after the start"

covers_screen() { [ "$(geometry)" = "0 0 1024 768" ]; }
wait_until 10 "the window over the whole screen" covers_screen ||
  fatal "the full-screen window covers $(geometry)"
case "$(frame)" in ""|"0, 0, 0, 0") ;; *) fatal "the full-screen window has a frame: $(frame)" ;; esac

# The designs by their corner colour, looked at every 100 ms for 9 s.
colours=()
changes=()
last=""
deadline=$(( $(now_ms) + 9000 ))
while [ "$(now_ms)" -lt "$deadline" ]; do
  c=$(pixel 5 5)
  t=$(now_ms)
  if [ -n "$c" ] && [ "$c" != "$last" ]; then
    colours+=("$c")
    changes+=("$t")
    last=$c
    [ -n "$shots" ] && import -window root "$shots/design${#colours[@]}.png"
  fi
  sleep 0.1
done
echo "corner colours: ${colours[*]}"
[ ${#colours[@]} -ge 4 ] || fatal "only ${#colours[@]} designs in 9 s: ${colours[*]}"
c0=${colours[0]} c1=${colours[1]} c2=${colours[2]} c3=${colours[3]}
[ "$c0" != "$c1" ] && [ "$c1" != "$c2" ] && [ "$c0" != "$c2" ] ||
  fatal "the three queued designs do not differ: ${colours[*]}"
[ "$c3" = "$c0" ] || fatal "the queue does not wrap to its first design: ${colours[*]}"
for c in "$c0" "$c1" "$c2"; do [ "$c" != "$own" ] || fatal "a queued design shows the user's colour"; done
# The first colour was there when the watching began; the changes after it
# come a change time apart.
for i in $(seq 2 $(( ${#changes[@]} - 1 ))); do
  gap=$(( changes[i] - changes[i - 1] ))
  [ "$gap" -ge 1500 ] && [ "$gap" -le 2500 ] || fatal "a change after $gap ms, not 2 s"
done

# A key press ends the mode; the window is as it was.
xdotool key space
wait_until 5 "the end of full screen" not_fullscreen || fatal "still full screen after a key press"
as_before() { [ "$(geometry)" = "$x0 $y0 $w0 $h0" ] && [ "$(frame)" = "$frame0" ]; }
wait_until 10 "the window back at $x0 $y0 $w0 $h0 in its frame $frame0" as_before ||
  fatal "back at $(geometry) in the frame $(frame), not $x0 $y0 $w0 $h0 in $frame0"
name=$(xprop -id "$window" WM_NAME)
case "$name" in *"\"$caption\""*) ;; *) fatal "caption is $name" ;; esac
design_back() { [ "$(pixel $((x0 + 3)) $((y0 + 3)))" = "$own" ]; }
wait_until 5 "the user's design back" design_back ||
  fatal "the user's design is not back: $(pixel $((x0 + 3)) $((y0 + 3))), not $own"
[ -n "$shots" ] && import -window root "$shots/after.png"

wmctrl -i -c "$window" || fatal "the window manager did not take the close request"
wait_for_exit "$clock" 10 || fatal "the clock did not end after Close"
[ "$status" -eq 0 ] || fatal "the clock ended with status $status"
saved=$(od -An -t d2 -N 8 "$work/run/horal.dat" | tr -s ' ' | sed 's/^ //')
[ "$saved" = "200 150 360 300" ] || fatal "horal.dat keeps the window at $saved, not 200 150 360 300"
echo "screen saver under Xvfb: full screen after a minute, designs every 2 s, back as before"
