#!/usr/bin/env bash
# The real program started where there is no display: with neither DISPLAY
# nor WAYLAND_DISPLAY set, and with a DISPLAY that names no X server. Each
# time it must say so in one line naming both variables, end with status 1
# and leave its folder as it was.
#
# usage: no_display_test.sh PROGRAM
set -euo pipefail
program=$1
source "$(dirname "$0")/../../scripts/lib/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A display number with no server behind it.
free=""
for n in $(seq 60000 60100); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then free=":$n"; break; fi
done

check() {
  local name=$1
  shift
  local run="$work/$name"
  mkdir "$run"
  local status=0
  (cd "$run" && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" \
    setpriv --bounding-set=-sys_time "$program") >"$work/$name.out" 2>"$work/$name.err" </dev/null ||
    status=$?
  [ "$status" -eq 1 ] || fail "$name: status $status, not 1"
  local lines
  lines=$(wc -l <"$work/$name.err")
  [ "$lines" -eq 1 ] || fail "$name: $lines lines on standard error: $(cat "$work/$name.err")"
  grep -q 'no display' "$work/$name.err" || fail "$name: does not say there is no display"
  grep -q 'DISPLAY' "$work/$name.err" && grep -q 'WAYLAND_DISPLAY' "$work/$name.err" ||
    fail "$name: does not name DISPLAY and WAYLAND_DISPLAY: $(cat "$work/$name.err")"
  [ -z "$(ls -A "$run")" ] || fail "$name: left files behind: $(ls -A "$run")"
}

check unset env -u DISPLAY
[ -n "$free" ] || fatal "every display from :60000 to :60100 is taken: none to try unreachable"
check unreachable env DISPLAY="$free"

end_checks "no display: one line, status 1, nothing written"
