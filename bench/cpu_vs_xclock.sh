#!/usr/bin/env bash
# Measures the cost of running: HORALUX with its second hand beside
# `xclock -analog -update 1`, under Xvfb with openbox, for the same time.
# For each it gives the CPU time (user + system, all threads, from the
# scheduler's nanosecond accounting in /proc/PID/task/*/schedstat), how many
# times it ran on a CPU (its wake-ups), its resident memory at the start and
# the end, and its proportional share of memory (PSS) at the end.
# With REFERENCE=path/to/horalux_qt_reference (built in bench/) a minimal
# Qt program that repaints an 8 x 8 square once a second is measured too.
# With NATIVE=path/to/horalux_native_floor (built in bench/) the floor of a
# clock on X11 is measured as well: the default design's three hands drawn
# antialiased over a kept face once a second, with xcb and pixman and no
# toolkit (bench/reference/native_clock.cpp).
# Not part of the tests: it takes ten minutes by default.
#
# By default all of them share one Xvfb. With --own-servers each runs on
# an Xvfb of its own, whose CPU time is given as well: xclock has the server
# draw its antialiased hands, HORALUX draws them itself, so only program and
# server together compare the work each needs.
#
# The clock runs with its second hand, the screen saver's idle watching on
# (it asks for the idle time once a second), Correction 0 and the alarm off.
# The screen saver's delay is SAVER_DELAY minutes, 99 unless given, so that
# the clock stays a window for the whole measurement; SAVER_DELAY=1 measures
# the screen saver itself from its second minute on. SECOND_HAND=0 turns the
# second hand off; HORALUX_ENV adds variables to the clock's environment.
# The clock runs without the right to set the system clock.
#
#
# With --size WxH a second clock runs full screen on a screen of WxH pixels
# of its own, as the screen saver shows it: its screen-saver delay is one
# minute, and the measurement starts once it covers the screen. The cost per
# minute of both clocks is given, and how many times the small one's the
# large one costs.
#
# usage: [REFERENCE=...] [NATIVE=...] cpu_vs_xclock.sh [--own-servers] [--size WxH] PROGRAM DESIGN.clk [SECONDS]
set -euo pipefail
own=0
size=""
while [ $# -gt 0 ]; do
  case $1 in
    --own-servers) own=1; shift ;;
    --size) size=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ -n "$size" ] && ! [[ $size =~ ^[0-9]+x[0-9]+$ ]]; then
  echo "--size takes WIDTHxHEIGHT, such as 3840x2160" >&2
  exit 1
fi
program=$(realpath "$1")
design=$(realpath "$2")
seconds=${3:-600}
if [ -n "${REFERENCE:-}" ]; then REFERENCE=$(realpath "$REFERENCE"); fi
if [ -n "${NATIVE:-}" ]; then NATIVE=$(realpath "$NATIVE"); fi

command -v xclock >/dev/null || { echo "xclock is missing (Debian package x11-apps)" >&2; exit 1; }
command -v setpriv >/dev/null || { echo "setpriv is missing (Debian package util-linux)" >&2; exit 1; }
source "$(dirname "$0")/../scripts/lib/x_session.sh"
begin_scratch

# settings DIRECTORY SAVER_DELAY: a horal.dat for the clock in DIRECTORY,
# with its design there as default.clk.
settings() {
  mkdir -p "$1"
  cp "$design" "$1/default.clk"
  python3 "$(dirname "$0")/../scripts/lib/write_settings.py" "$1/horal.dat" \
    --second-hand "${SECOND_HAND:-1}" --saver "$2,10"
}
settings "$work/run" "${SAVER_DELAY:-99}"

# start_clock DIRECTORY: the clock in the background, from DIRECTORY, on
# the current display, without the right to set the system clock; $! is
# its id.
start_clock() {
  (cd "$1" && unset QT_QPA_PLATFORM && DISPLAY=$display exec env ${HORALUX_ENV:-} \
    setpriv --bounding-set=-sys_time "$program") >/dev/null 2>&1 &
}

names=()
watched=()
servers=()
start_x_session 1280x1024x24 "$work"
start_clock "$work/run"
pids+=($!); names+=(horalux); watched+=($!); servers+=("$server")
[ "$own" = 1 ] && start_x_session 1280x1024x24 "$work"
DISPLAY=$display xclock -analog -update 1 -geometry 350x350+450+50 >/dev/null 2>&1 &
pids+=($!); names+=("xclock -analog -update 1"); watched+=($!); servers+=("$server")
if [ -n "${REFERENCE:-}" ]; then
  [ "$own" = 1 ] && start_x_session 1280x1024x24 "$work"
  (unset QT_QPA_PLATFORM && DISPLAY=$display exec "$REFERENCE") >/dev/null 2>&1 &
  pids+=($!); names+=("Qt reference (8 x 8 square)"); watched+=($!); servers+=("$server")
fi
if [ -n "${NATIVE:-}" ]; then
  [ "$own" = 1 ] && start_x_session 1280x1024x24 "$work"
  (unset QT_QPA_PLATFORM && DISPLAY=$display exec "$NATIVE") >/dev/null 2>&1 &
  pids+=($!); names+=("native floor (xcb, pixman)"); watched+=($!); servers+=("$server")
fi
large=""
if [ -n "$size" ]; then
  settings "$work/large" 1
  start_x_session "${size}x24" "$work"
  start_clock "$work/large"
  pids+=($!); names+=("horalux full screen $size"); watched+=($!); servers+=("$server")
  large=$((${#watched[@]} - 1))
  largeDisplay=$display
fi
sleep 5
if [ -n "$large" ]; then
  # The screen saver takes over after a minute without input.
  covered=0
  for _ in $(seq 150); do
    # The whole tree first: grep -q would end xwininfo's output early.
    tree=$(DISPLAY=$largeDisplay xwininfo -root -tree 2>/dev/null || true)
    if grep -q "HORALUX.* ${size}+0+0" <<<"$tree"; then
      covered=1
      break
    fi
    sleep 1
  done
  if [ "$covered" = 0 ]; then
    echo "the full-screen clock did not cover the screen; its windows:" >&2
    DISPLAY=$largeDisplay xwininfo -root -tree 2>&1 | grep -i horalux >&2 || true
    exit 1
  fi
  sleep 3
fi
for pid in "${watched[@]}"; do
  kill -0 "$pid" 2>/dev/null || { echo "a program to measure did not start (pid $pid)" >&2; exit 1; }
done

# CPU nanoseconds and times run of all threads of a process.
cpu() { cat /proc/"$1"/task/*/schedstat | awk '{ns += $1; runs += $3} END {print ns, runs}'; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
pss() { awk '/^Pss:/ {print $2}' "/proc/$1/smaps_rollup"; }
seconds_of() { echo "$1 / 1000000000" | bc -l; }
declare -a before rss0 serverBefore used
for i in "${!watched[@]}"; do
  before[$i]=$(cpu "${watched[$i]}")
  rss0[$i]=$(rss "${watched[$i]}")
  serverBefore[$i]=$(cpu "${servers[$i]}")
done
sleep "$seconds"
if [ "$own" = 1 ]; then
  printf 'over %s s, each on an Xvfb of its own:\n' "$seconds"
else
  printf 'over %s s under one Xvfb:\n' "$seconds"
fi
for i in "${!watched[@]}"; do
  read -r ns1 runs1 <<<"$(cpu "${watched[$i]}")"
  read -r ns0 runs0 <<<"${before[$i]}"
  used[$i]=$((ns1 - ns0))
  printf '  %s: CPU %.3f s (%d us a second, %.1f ms a minute), ran %d times, resident %s kB at the start, %s kB at the end, proportional %s kB\n' \
    "${names[$i]}" "$(seconds_of $((ns1 - ns0)))" "$(( (ns1 - ns0) / seconds / 1000 ))" \
    "$(echo "($ns1 - $ns0) * 60 / $seconds / 1000000" | bc -l)" \
    "$(( runs1 - runs0 ))" "${rss0[$i]}" "$(rss "${watched[$i]}")" "$(pss "${watched[$i]}")"
  if [ "$own" = 1 ]; then
    read -r sv1 _ <<<"$(cpu "${servers[$i]}")"
    read -r sv0 _ <<<"${serverBefore[$i]}"
    printf '    its Xvfb: CPU %.3f s; program and server together %.3f s\n' \
      "$(seconds_of $((sv1 - sv0)))" "$(seconds_of $((ns1 - ns0 + sv1 - sv0)))"
  fi
done
if [ -n "$large" ]; then
  printf 'the full-screen clock costs %.2f times the CPU of the one of 350 x 350\n' \
    "$(echo "${used[$large]} / ${used[0]}" | bc -l)"
fi
