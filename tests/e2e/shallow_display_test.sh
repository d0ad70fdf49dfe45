#!/usr/bin/env bash
# The real program on an X display of 8 bits a pixel, which the clock cannot
# draw on: it must say so in one line on standard error, end with status 1
# within a few seconds, and write nothing into its folder.
#
# usage: shallow_display_test.sh PROGRAM DESIGN.clk
set -euo pipefail
program=$1
design=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/lib/x_session.sh
source "$root/scripts/lib/x_session.sh"
begin_scratch

mkdir "$work/logs" "$work/run"
start_x_session 640x480x8 "$work/logs" || fatal "no X session of 8 bits a pixel"
cp "$design" "$work/run/"
(cd "$work/run" && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" \
  setpriv --bounding-set=-sys_time "$program" "$(basename "$design")") \
  >"$work/out" 2>"$work/err" </dev/null &
clock=$!
pids+=("$clock")
wait_for_exit "$clock" 10 ||
  fatal "still running after 10 s; standard error has $(wc -c <"$work/err") bytes: $(head -c 400 "$work/err")"
[ "$status" -eq 1 ] || fail "status $status, not 1"
lines=$(wc -l <"$work/err")
[ "$lines" -eq 1 ] || fail "$lines lines on standard error: $(head -c 400 "$work/err")"
grep -q 'cannot draw' "$work/err" || fail "does not say it cannot draw: $(head -c 400 "$work/err")"
grep -q '8 bits' "$work/err" || fail "does not name the depth: $(head -c 400 "$work/err")"
rm "$work/run/$(basename "$design")"
[ -z "$(ls -A "$work/run")" ] || fail "left files behind: $(ls -A "$work/run")"
end_checks "8-bit display: $(cat "$work/err")"
