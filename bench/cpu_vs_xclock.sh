#!/usr/bin/env bash
# Measures the cost of running: HORALUX with its second hand and
# `xclock -analog -update 1`, side by side under one Xvfb for the same time,
# their CPU time (user + system, from /proc) and their resident memory at the
# start and the end. Not part of the tests: it takes ten minutes by default.
#
# usage: cpu_vs_xclock.sh PROGRAM DESIGN.clk [SECONDS]
set -euo pipefail
program=$1
design=$2
seconds=${3:-600}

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
# The second hand on, Correction 0: a settings record with SecondHand set.
SECOND_HAND=${SECOND_HAND:-1} python3 - "$work/run/horal.dat" <<'PY'
import struct, sys
r = bytearray(147)
struct.pack_into('<hhhh', r, 0, 50, 50, 350, 350)
r[20] = 1; r[24:35] = b"default.clk"; r[109] = int(__import__("os").environ.get("SECOND_HAND", "1")); r[112] = 1; r[113] = 1
struct.pack_into('<i', r, 115, 12); r[127] = 1
struct.pack_into('<ii', r, 128, 5, 500); struct.pack_into('<ii', r, 137, 1, 10)
open(sys.argv[1], 'wb').write(r)
PY
(cd "$work/run" && unset QT_QPA_PLATFORM && exec env ${HORALUX_ENV:-} "$program") >/dev/null 2>&1 &
clock=$!
pids+=($clock)
xclock -analog -update 1 -geometry 350x350+450+50 >/dev/null 2>&1 &
xc=$!
pids+=($xc)
sleep 5

cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
hz=$(getconf CLK_TCK)
c0=$(cpu "$clock"); x0=$(cpu "$xc"); cr0=$(rss "$clock"); xr0=$(rss "$xc")
sleep "$seconds"
c1=$(cpu "$clock"); x1=$(cpu "$xc"); cr1=$(rss "$clock"); xr1=$(rss "$xc")

printf 'over %s s under one Xvfb:\n' "$seconds"
printf '  horalux: CPU %.2f s, resident %s kB at the start, %s kB at the end\n' \
  "$(echo "($c1 - $c0) / $hz" | bc -l)" "$cr0" "$cr1"
printf '  xclock -analog -update 1: CPU %.2f s, resident %s kB at the start, %s kB at the end\n' \
  "$(echo "($x1 - $x0) / $hz" | bc -l)" "$xr0" "$xr1"
