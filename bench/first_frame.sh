#!/usr/bin/env bash
# Measures the start: the milliseconds from starting a program to its first
# frame (the first drawing on a mapped window of its own, as the X server's
# DAMAGE extension reports it), for the clock, the Qt reference and xclock,
# each RUNS times (10 unless given) on an Xvfb of its own without a window
# manager, and prints each one's runs and median. The clock starts in a
# working directory of its own with its design as default.clk, without the
# right to set the system clock, and with no session bus to find, as
# neither the reference nor xclock needs one.
#
# usage: first_frame.sh BUILD_DIRECTORY DESIGN.clk [RUNS]
set -euo pipefail
[ $# -ge 2 ] || { sed -n 's/^# usage: /usage: /p' "$0" >&2; exit 2; }
build=$(realpath "$1")
design=$(realpath "$2")
runs=${3:-10}
probe=$build/bench/horalux_first_frame
[ -x "$probe" ] || { echo "$probe is missing: build the bench/ targets" >&2; exit 1; }
command -v xclock >/dev/null || { echo "xclock is missing (Debian package x11-apps)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fifo=$work/displayfd
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$fifo" >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 number <"$fifo" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$number

mkdir "$work/run"
cp "$design" "$work/run/default.clk"
python3 "$(dirname "$0")/../scripts/lib/write_settings.py" "$work/run/horal.dat" \
  --second-hand 1 --saver 99,10

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
measure() {
  local name=$1 times
  shift
  times=$(for _ in $(seq "$runs"); do "$probe" "$@" 2>>"$work/programs.log"; done)
  printf '%s: median %s ms (runs: %s)\n' "$name" "$(median <<<"$times")" "$(tr '\n' ' ' <<<"$times")"
}
(
  cd "$work/run"
  unset QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  measure "horalux" setpriv --bounding-set=-sys_time "$build/platform/horalux"
  measure "Qt reference" "$build/bench/horalux_qt_reference"
  measure "xclock -analog" xclock -analog -update 1
)
