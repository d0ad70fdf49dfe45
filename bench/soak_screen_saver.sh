#!/usr/bin/env bash
# A soak of the running program: HORALUX in screen-saver mode, changing its
# design every second, for a long time, under an Xvfb with openbox started
# here. It runs in an empty folder with its own design and seven queued ones,
# its second hand on, a delay of one minute and a change time of one second,
# with no input at all; so after a minute it covers the screen and shows the
# queued designs one after another. It then stays in the mode for SECONDS
# (600 unless given; --short is 90).
#
# Every SAMPLE seconds (5 unless given) it records the clock's resident
# memory (VmRSS), its CPU time (utime + stime), the windows and pixmaps the
# X server holds for it (X-Resource extension, through xrestop), whether the
# window is full screen (_NET_WM_STATE), and the colour of a corner of the
# screen, which tells the designs apart. The first minute of the mode is
# left to settle (every design of the queue has been shown several times by
# then); from then to the end the resident memory must stay within 1 MB and
# the windows and pixmaps must not grow. The mode must hold at every sample
# and the corner must show a new design at most samples. At the end the
# clock is sent SIGTERM and must end in order.
#
# The exit status is 0 when every check holds, 1 otherwise. Not part of the
# tests: it takes eleven minutes by default. The clock runs without the
# right to set the system time. Everything started here is stopped by its
# process id.
#
# usage: soak_screen_saver.sh [--short] PROGRAM DESIGN_DIRECTORY [SECONDS]
# SAMPLE sets the seconds between samples; SAMPLES=FILE keeps the samples.
set -euo pipefail
seconds=600
if [ "${1:-}" = "--short" ]; then seconds=90; shift; fi
[ $# -ge 2 ] || { sed -n 's/^# usage: /usage: /p' "$0" >&2; exit 2; }
program=$(realpath "$1")
designs=$(realpath "$2")
seconds=${3:-$seconds}
sample=${SAMPLE:-5}
settle=60
[ "$seconds" -gt "$((settle + 2 * sample))" ] ||
  { echo "SECONDS must be more than $((settle + 2 * sample)): the first $settle s of the mode settle" >&2; exit 2; }
for tool in xrestop xprop xwininfo import setpriv; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)" >&2; exit 2; }
done

source "$(dirname "$0")/../scripts/lib/x_session.sh"
begin_scratch
fail_start() {
  echo "$*" >&2
  [ -f "$work/clock.log" ] && cat "$work/clock.log" >&2
  exit 1
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

queue=(compass nursery roman marine midnight ivory pilot)
mkdir "$work/run"
cp "$designs/default.clk" "$work/run/"
for name in "${queue[@]}"; do cp "$designs/$name.clk" "$work/run/"; done
printf '%s\r\n' "${queue[@]}" >"$work/run/horalux.que"
python3 "$(dirname "$0")/../scripts/lib/write_settings.py" "$work/run/horal.dat" --saver 1,1

start_x_session 1024x768x24 "$work" || fail_start "no X session"
export DISPLAY=$display
started=$(now_ms)
(
  cd "$work/run"
  unset QT_QPA_PLATFORM
  exec setpriv --bounding-set=-sys_time "$program"
) >"$work/clock.log" 2>&1 &
clock=$!
pids+=("$clock")

caption="HORALUX   Clock - default.clk"
window=""
for _ in $(seq 150); do
  window=$(xwininfo -root -tree 2>/dev/null | awk -v c="\"$caption\"" 'index($0, c) && !found {print $1; found = 1}' || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail_start "no window with the caption '$caption'"
[ "$(cat "/proc/$clock/comm" 2>/dev/null)" = horalux ] || fail_start "process $clock is not the clock"

ticks=$(getconf CLK_TCK)
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$clock/status"; }
# utime + stime of the whole process, in clock ticks (fields 14 and 15; the
# name in field 2 holds no space here).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$clock/stat"; }
# The windows, pixmaps and pixmap bytes of every X client of the clock's
# process, added up.
x_resources() {
  xrestop -b -m 1 2>/dev/null | awk -v pid="$clock" '
    /^[0-9]+ - / { p = $0; sub(/.*PID: */, "", p); sub(/ *\).*/, "", p); mine = (p == pid) }
    mine && /^\twindows/ { w += $3 }
    mine && /^\tpixmaps / { n += $3 }
    mine && /^\tpixmap bytes/ { b += $4 }
    END { print w + 0, n + 0, b + 0 }'
}
fullscreen() { xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }
corner() {
  import -window root -crop 1x1+5+5 +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1
}

read -r wins0 pixmaps0 _ <<<"$(x_resources)"
[ "$wins0" -gt 0 ] || fail_start "xrestop finds no window of process $clock"
rss_window=$(rss_kb)

# No input at all: the mode begins at the first idle check past a minute.
entered=""
while [ $(( $(now_ms) - started )) -lt 90000 ]; do
  if fullscreen; then entered=$(now_ms); break; fi
  kill -0 "$clock" 2>/dev/null || fail_start "the clock ended before the screen saver started"
  sleep 0.2
done
[ -n "$entered" ] || fail_start "not full screen 90 s after the start"
cpu_entered=$(cpu_ticks)
rss_entered=$(rss_kb)
echo "screen-saver mode $(( entered - started )) ms after the start; soaking for $seconds s," \
  "a sample every $sample s" >&2

# Samples: seconds into the mode, RSS kB, CPU ticks, windows, pixmaps,
# pixmap bytes, full screen (1/0), corner colour.
samples=$work/samples
: >"$samples"
next=$entered
end=$(( entered + seconds * 1000 ))
while :; do
  next=$(( next + sample * 1000 ))
  [ "$next" -le "$end" ] || break
  pause=$(( next - $(now_ms) ))
  [ "$pause" -gt 0 ] && sleep "$(printf '%d.%03d' $((pause / 1000)) $((pause % 1000)))"
  kill -0 "$clock" 2>/dev/null || fail_start "the clock ended during the soak"
  read -r w n b <<<"$(x_resources)"
  if fullscreen; then fs=1; else fs=0; fi
  echo "$(( ($(now_ms) - entered) / 1000 )) $(rss_kb) $(cpu_ticks) $w $n $b $fs $(corner)" >>"$samples"
done
[ -n "${SAMPLES:-}" ] && cp "$samples" "$SAMPLES"

# The rate of change: the corner watched every 100 ms for 4.5 s.
changes=0
last=""
deadline=$(( $(now_ms) + 4500 ))
while [ "$(now_ms)" -lt "$deadline" ]; do
  c=$(corner)
  if [ -n "$c" ] && [ "$c" != "$last" ]; then
    [ -n "$last" ] && changes=$((changes + 1))
    last=$c
  fi
  sleep 0.1
done
cpu_end=$(cpu_ticks)
total_ms=$(( $(now_ms) - started ))

# SIGTERM ends the clock in order.
kill -TERM "$clock"
status=""
for _ in $(seq 100); do
  if ! kill -0 "$clock" 2>/dev/null; then
    wait "$clock" && status=0 || status=$?
    break
  fi
  sleep 0.1
done

ok=1
check() {  # check CONDITION-HOLDS MESSAGE
  if [ "$1" = 1 ]; then echo "  ok: $2"; else echo "  FAILED: $2"; ok=0; fi
}
awk -v settle="$settle" -v ticks="$ticks" -v seconds="$seconds" \
    -v rssw="$rss_window" -v rsse="$rss_entered" -v wins0="$wins0" -v pixmaps0="$pixmaps0" \
    -v cpue="$cpu_entered" -v cpuend="$cpu_end" -v total="$total_ms" '
  { t[NR] = $1; rss[NR] = $2; cpu[NR] = $3; w[NR] = $4; n[NR] = $5; b[NR] = $6; fs[NR] = $7; c[NR] = $8 }
  END {
    for (i = 1; i <= NR; i++) if (t[i] >= settle) { k = i; break }
    lo = hi = rss[k]; nlo = nhi = n[k]; wlo = whi = w[k]; notfs = 0; same = 0
    for (i = k; i <= NR; i++) {
      if (rss[i] < lo) lo = rss[i]; if (rss[i] > hi) hi = rss[i]
      if (n[i] < nlo) nlo = n[i]; if (n[i] > nhi) nhi = n[i]
      if (w[i] < wlo) wlo = w[i]; if (w[i] > whi) whi = w[i]
    }
    for (i = 1; i <= NR; i++) { if (!fs[i]) notfs++; if (i > 1 && c[i] == c[i - 1]) same++ }
    printf "over %d s of screen-saver mode, %d samples:\n", seconds, NR
    printf "  resident: %d kB as a window, %d kB entering the mode, %d kB after %d s of it, %d kB at the end\n", \
      rssw, rsse, rss[k], t[k], rss[NR]
    printf "  resident from %d s on: min %d kB, max %d kB, max - min %d kB\n", t[k], lo, hi, hi - lo
    printf "  X resources: %d windows, %d pixmaps as a window; after %d s %d windows, %d pixmaps (%d bytes); at the end %d windows, %d pixmaps (%d bytes); from %d s on windows %d..%d, pixmaps %d..%d\n", \
      wins0, pixmaps0, t[k], w[k], n[k], b[k], w[NR], n[NR], b[NR], t[k], wlo, whi, nlo, nhi
    printf "  CPU: %.2f s in all over %.0f s; %.2f s in the mode (%.1f ms a second)\n", \
      cpuend / ticks, total / 1000, (cpuend - cpue) / ticks, (cpuend - cpue) / ticks * 1000 / (seconds + 4.5)
    printf "  samples not full screen: %d; samples showing the design of the sample before: %d of %d\n", \
      notfs, same, NR - 1
    print (hi - lo <= 1024) > "/dev/stderr"
    print (w[NR] <= w[k] && n[NR] <= n[k]) > "/dev/stderr"
    print (notfs == 0) > "/dev/stderr"
    print (same * 10 <= NR - 1) > "/dev/stderr"
  }' "$samples" 2>"$work/verdicts"
{ read -r flat; read -r nogrowth; read -r mode; read -r changing; } <"$work/verdicts"
echo "  design changes seen in 4.5 s at the end: $changes"
check "$flat" "resident memory within 1024 kB after the first $settle s of the mode"
check "$nogrowth" "no more windows or pixmaps at the end than after the first $settle s"
check "$mode" "full screen at every sample"
check "$changing" "a new design at nine samples in ten or more"
check "$([ "$changes" -ge 3 ] && echo 1 || echo 0)" "at least 3 design changes in 4.5 s"
check "$([ "$status" = 0 ] && echo 1 || echo 0)" "SIGTERM ends the clock with status 0 (${status:-still running after 10 s})"
[ "$ok" = 1 ]
