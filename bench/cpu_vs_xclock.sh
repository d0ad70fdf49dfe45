#!/usr/bin/env bash
# Measures the cost of running: HORALUX with its second hand beside
# `xclock -analog -update 1`, under one Xvfb with openbox, for the same time.
# For each it gives the CPU time (user + system, all threads, from the
# scheduler's nanosecond accounting in /proc/PID/task/*/schedstat), how many
# times it ran on a CPU, and its resident memory at the start and the end.
# With REFERENCE=path/to/horalux_qt_reference (built in bench/) a minimal
# Qt program that repaints an 8 x 8 square once a second is measured too.
# Not part of the tests: it takes ten minutes by default.
#
# The clock runs with its second hand, the screen saver's idle watching on
# (delay 1 minute, as on a first start), Correction 0 and the alarm off.
# SECOND_HAND=0 turns the second hand off; HORALUX_ENV adds variables to
# the clock's environment.
#
# usage: cpu_vs_xclock.sh PROGRAM DESIGN.clk [SECONDS]
set -euo pipefail
program=$(realpath "$1")
design=$(realpath "$2")
seconds=${3:-600}
if [ -n "${REFERENCE:-}" ]; then REFERENCE=$(realpath "$REFERENCE"); fi

command -v xclock >/dev/null || { echo "xclock is missing (Debian package x11-apps)" >&2; exit 1; }
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

display=""
for n in $(seq 150 199); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

mkdir "$work/run"
cp "$design" "$work/run/default.clk"
SECOND_HAND=${SECOND_HAND:-1} python3 - "$work/run/horal.dat" <<'PY'
import os, struct, sys
r = bytearray(147)
struct.pack_into('<hhhh', r, 0, 50, 50, 350, 350)          # window
r[20] = 1                                                  # no setting yet
r[24:35] = b"default.clk"                                  # clock file
r[109] = int(os.environ["SECOND_HAND"])                    # second hand
r[112] = 1; r[113] = 1                                     # title bar, on top
struct.pack_into('<iii', r, 115, 12, 0, 0); r[127] = 1     # alarm 12:00:00 AM, off
struct.pack_into('<ii', r, 128, 5, 500)                    # beeps, interval
struct.pack_into('<ii', r, 137, 1, 10)                     # saver delay, change
open(sys.argv[1], 'wb').write(r)
PY
(cd "$work/run" && unset QT_QPA_PLATFORM && exec env ${HORALUX_ENV:-} "$program") >/dev/null 2>&1 &
clock=$!
pids+=($clock)
xclock -analog -update 1 -geometry 350x350+450+50 >/dev/null 2>&1 &
xc=$!
pids+=($xc)
reference=""
if [ -n "${REFERENCE:-}" ]; then
  (unset QT_QPA_PLATFORM && exec "$REFERENCE") >/dev/null 2>&1 &
  reference=$!
  pids+=($reference)
fi
sleep 5
for pid in "$clock" "$xc" $reference; do
  kill -0 "$pid" 2>/dev/null || { echo "a program to measure did not start (pid $pid)" >&2; exit 1; }
done

# CPU nanoseconds and times run of all threads of a process.
cpu() { cat /proc/"$1"/task/*/schedstat | awk '{ns += $1; runs += $3} END {print ns, runs}'; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
names=(horalux "xclock -analog -update 1")
watched=("$clock" "$xc")
if [ -n "$reference" ]; then names+=("Qt reference (8 x 8 square)"); watched+=("$reference"); fi
declare -a before rss0
for i in "${!watched[@]}"; do before[$i]=$(cpu "${watched[$i]}"); rss0[$i]=$(rss "${watched[$i]}"); done
sleep "$seconds"
printf 'over %s s under one Xvfb:\n' "$seconds"
for i in "${!watched[@]}"; do
  read -r ns1 runs1 <<<"$(cpu "${watched[$i]}")"
  read -r ns0 runs0 <<<"${before[$i]}"
  printf '  %s: CPU %.3f s (%d us a second), ran %d times, resident %s kB at the start, %s kB at the end\n' \
    "${names[$i]}" "$(echo "($ns1 - $ns0) / 1000000000" | bc -l)" \
    "$(( (ns1 - ns0) / seconds / 1000 ))" "$(( runs1 - runs0 ))" "${rss0[$i]}" "$(rss "${watched[$i]}")"
done
