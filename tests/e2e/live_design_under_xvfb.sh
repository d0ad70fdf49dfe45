#!/usr/bin/env bash
# End-to-end: the live loop of a design author. A design source is compiled
# with horalux-clkc and the real program shows it in a real X session (Xvfb
# and openbox). Then, with the clock running:
# 1. the source is changed (a red dial) and recompiled: within a second the
#    window shows the new picture, with its normal caption;
# 2. the source is broken: the compiler refuses it, the file stays, the
#    picture stays;
# 3. a broken design file is renamed over the design, as a compiler writes:
#    the picture stays, the caption names the fault, standard error tells it
#    once, and no message box opens;
# 4. the source is mended and recompiled: the caption is the normal one and
#    the picture changes again.
# Everything started here is stopped by its process id.
#
# usage: live_design_under_xvfb.sh PROGRAM COMPILER SOURCE.clock
set -euo pipefail
program=$1
compiler=$2
source_file=$3
here=$(dirname "$0")

source "$here/../../scripts/lib/x_session.sh"
begin_scratch
failure_logs=("$work/clock.log")

caption_ok="HORALUX   Clock - default.clk"
mkdir "$work/run"
cp "$source_file" "$work/run/default.clock"
"$compiler" "$work/run/default.clock" -o "$work/run/default.clk" >"$work/clkc.log" 2>&1 ||
  fatal "the design does not compile: $(cat "$work/clkc.log")"

start_x_session 800x600x24 "$work" || fatal "no X session"
export DISPLAY=$display
(
  cd "$work/run"
  unset QT_QPA_PLATFORM
  exec setpriv --bounding-set=-sys_time "$program"
) >"$work/clock.log" 2>&1 &
clock=$!
pids+=($clock)

window=$(wait_window_named 15 "$caption_ok") || fatal "no window with the caption '$caption_ok'"
wait_until 10 "the window framed" shown_framed "$window" || fatal "the window was not framed"
wait_until 10 "the face drawn" painted "$window" || fatal "the window shows no face"

caption() { xprop -id "$window" WM_NAME | sed 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/'; }
shot() { import -window "$window" "$work/$1.png" 2>/dev/null || fatal "no screenshot $1"; }
# How many pixels of the dial's middle differ between two screenshots; the
# hands move meanwhile, so only a change of most of the dial counts.
differ() { { compare -metric AE -fuzz 10% "$work/$1.png" "$work/$2.png" null: 2>&1 || true; } | cut -d" " -f1; }
# recompile: writes the design file from the source, by rename as the
# compiler does; returns the compiler's status.
recompile() { "$compiler" "$work/run/default.clock" -o "$work/run/default.clk" >>"$work/clkc.log" 2>&1; }
# shows_other_than SHOT NAME: whether the window, shot as NAME now, differs
# from the earlier SHOT in most of the dial (a fifth of its pixels).
shows_other_than() { shot "$2" && [ "$(differ "$1" "$2")" -gt $((pixels / 5)) ]; }
# shows_still SHOT NAME: whether it differs in no more than the hands (a
# twentieth of its pixels).
shows_still() { shot "$2" && [ "$(differ "$1" "$2")" -lt $((pixels / 20)) ]; }
caption_is() { [ "$(caption)" = "$1" ]; }
caption_tells_fault() { case "$(caption)" in "$caption_ok - "?*) return 0 ;; esac; return 1; }

shot first
pixels=$(identify -format '%[fx:w*h]' "$work/first.png")

# 1. A red dial, recompiled: shown within a second.
sed -i 's/fill white/fill #E02020/' "$work/run/default.clock"
recompile || fatal "the changed source does not compile: $(cat "$work/clkc.log")"
wait_until 1 "the recompiled design on the screen" shows_other_than first red ||
  fatal "the recompiled design is not shown within a second ($(differ first red) of $pixels pixels changed)"
[ "$(caption)" = "$caption_ok" ] || fatal "caption after a good recompile: $(caption)"

# 2. A broken source: the compiler refuses it and the picture stays.
cp "$work/run/default.clock" "$work/good.clock"
echo "ellipse oops" >>"$work/run/default.clock"
if recompile; then fatal "the compiler took a broken source"; fi
holds_for 1 "the picture" shows_still red refused ||
  fatal "the picture changed after a refused compile ($(differ red refused) pixels)"

# 3. A broken design file renamed over the design, as a compiler writes.
head -c 40 "$work/run/default.clk" >"$work/run/.broken.tmp"
mv "$work/run/.broken.tmp" "$work/run/default.clk"
wait_until 5 "the caption to tell the fault" caption_tells_fault ||
  fatal "the caption does not tell the fault: $(caption)"
shows_still red broken || fatal "the picture changed with a broken design file ($(differ red broken) pixels)"
# Saved once more with the same fault: told once all the same (counted
# once the clock has taken the save after it, below).
head -c 40 "$work/run/default.clk" >"$work/run/.broken.tmp"
mv "$work/run/.broken.tmp" "$work/run/default.clk"

# 4. Mended: the normal caption, and the picture follows the source again.
cp "$work/good.clock" "$work/run/default.clock"
sed -i 's/fill #E02020/fill #2040E0/' "$work/run/default.clock"
recompile || fatal "the mended source does not compile"
wait_until 5 "the normal caption" caption_is "$caption_ok" || fatal "caption after mending: $(caption)"
wait_until 5 "the mended design on the screen" shows_other_than red blue ||
  fatal "the mended design is not shown ($(differ red blue) pixels changed)"
# The clock took the saves in their order: the second broken one came
# before the mended one.
told=$(grep -c 'could not be read' "$work/clock.log" || true)
[ "$told" -eq 1 ] || fatal "the fault was told $told times on standard error"
boxes=$(xwininfo -root -tree | grep -c '"ERROR"' || true)
[ "$boxes" -eq 0 ] || fatal "a message box opened while the author edits"
echo "live design: recompiled designs shown within a second, a broken one kept the last good picture and was told once"
