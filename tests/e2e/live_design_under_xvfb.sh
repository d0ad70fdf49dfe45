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

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/clock.log" ] && sed 's/^/clock: /' "$work/clock.log" >&2
  exit 1
}

caption_ok="HORALUX   Clock - default.clk"
mkdir "$work/run"
cp "$source_file" "$work/run/default.clock"
"$compiler" "$work/run/default.clock" -o "$work/run/default.clk" >"$work/clkc.log" 2>&1 ||
  fail "the design does not compile: $(cat "$work/clkc.log")"

start_x_session 800x600x24 "$work" || fail "no X session"
export DISPLAY=$display
(
  cd "$work/run"
  unset QT_QPA_PLATFORM
  exec setpriv --bounding-set=-sys_time "$program"
) >"$work/clock.log" 2>&1 &
clock=$!
pids+=($clock)

window=""
for _ in $(seq 150); do
  window=$(xwininfo -root -tree 2>/dev/null | awk -v name="\"$caption_ok\"" 'index($0, name) && !found {print $1; found = 1}' || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window with the caption '$caption_ok'"
sleep 1

caption() { xprop -id "$window" WM_NAME | sed 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/'; }
shot() { import -window "$window" "$work/$1.png" 2>/dev/null || fail "no screenshot $1"; }
# How many pixels of the dial's middle differ between two screenshots; the
# hands move meanwhile, so only a change of most of the dial counts.
differ() { { compare -metric AE -fuzz 10% "$work/$1.png" "$work/$2.png" null: 2>&1 || true; } | cut -d" " -f1; }
# recompile: writes the design file from the source, by rename as the
# compiler does; returns the compiler's status.
recompile() { "$compiler" "$work/run/default.clock" -o "$work/run/default.clk" >>"$work/clkc.log" 2>&1; }

shot first
pixels=$(identify -format '%[fx:w*h]' "$work/first.png")

# 1. A red dial, recompiled: shown within a second.
sed -i 's/fill white/fill #E02020/' "$work/run/default.clock"
recompile || fail "the changed source does not compile: $(cat "$work/clkc.log")"
sleep 1
shot red
changed=$(differ first red)
[ "$changed" -gt $((pixels / 5)) ] || fail "the recompiled design is not shown within a second ($changed of $pixels pixels changed)"
[ "$(caption)" = "$caption_ok" ] || fail "caption after a good recompile: $(caption)"

# 2. A broken source: the compiler refuses it and the picture stays.
cp "$work/run/default.clock" "$work/good.clock"
echo "ellipse oops" >>"$work/run/default.clock"
if recompile; then fail "the compiler took a broken source"; fi
sleep 1
shot refused
changed=$(differ red refused)
[ "$changed" -lt $((pixels / 20)) ] || fail "the picture changed after a refused compile ($changed pixels)"

# 3. A broken design file renamed over the design, as a compiler writes.
head -c 40 "$work/run/default.clk" >"$work/run/.broken.tmp"
mv "$work/run/.broken.tmp" "$work/run/default.clk"
sleep 1
shot broken
changed=$(differ red broken)
[ "$changed" -lt $((pixels / 20)) ] || fail "the picture changed with a broken design file ($changed pixels)"
case "$(caption)" in
  "$caption_ok - "?*) ;;
  *) fail "the caption does not tell the fault: $(caption)" ;;
esac
# Saved once more with the same fault: told once all the same.
head -c 40 "$work/run/default.clk" >"$work/run/.broken.tmp"
mv "$work/run/.broken.tmp" "$work/run/default.clk"
sleep 0.5
told=$(grep -c 'could not be read' "$work/clock.log" || true)
[ "$told" -eq 1 ] || fail "the fault was told $told times on standard error"
boxes=$(xwininfo -root -tree | grep -c '"ERROR"' || true)
[ "$boxes" -eq 0 ] || fail "a message box opened while the author edits"

# 4. Mended: the normal caption, and the picture follows the source again.
cp "$work/good.clock" "$work/run/default.clock"
sed -i 's/fill #E02020/fill #2040E0/' "$work/run/default.clock"
recompile || fail "the mended source does not compile"
sleep 1
shot blue
changed=$(differ red blue)
[ "$changed" -gt $((pixels / 5)) ] || fail "the mended design is not shown ($changed pixels changed)"
[ "$(caption)" = "$caption_ok" ] || fail "caption after mending: $(caption)"
echo "live design: recompiled designs shown within a second, a broken one kept the last good picture and was told once"
