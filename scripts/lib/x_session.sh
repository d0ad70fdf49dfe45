# An X session of a script's own, for the end-to-end test and the cost
# measurement: Xvfb on a free display with openbox on it. Sourced; the
# caller holds an array `pids` of the processes it started and ends them
# with stop_started, by their ids only. Brings the scripts' reporting and
# waits (checks.sh) and the looks at windows (x_windows.sh) with it.
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
source "$(dirname "${BASH_SOURCE[0]}")/x_windows.sh"

# start_x_session SCREEN LOGDIR: starts Xvfb on a display of its own (SCREEN
# as WxHxDEPTH) and openbox on it, and waits until both answer. The server
# picks the display number itself and writes it to a pipe (-displayfd), so
# scripts that start at the same moment never race for one. Sets display and
# server (the Xvfb's id). Fails, saying why, when either does not come up.
start_x_session() {
  local screen=$1 logs=$2 number="" fifo
  display=""
  fifo=$(mktemp -u "$logs/displayfd.XXXXXX")
  mkfifo "$fifo" || { echo "cannot make a pipe for Xvfb's display number" >&2; return 1; }
  Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp 3>"$fifo" \
    >"$logs/xvfb.$$.$RANDOM.log" 2>&1 &
  server=$!
  pids+=("$server")
  read -r -t 20 number <"$fifo" || true
  rm -f "$fifo"
  [ -n "$number" ] || { echo "Xvfb did not say which display it took" >&2; return 1; }
  display=":$number"
  wait_until 10 "Xvfb to answer on $display" x_answers ||
    { echo "Xvfb did not start on $display" >&2; return 1; }
  # A key played by a test may stay down past the repeat delay on a loaded
  # machine, and the server would then repeat it: no test here wants
  # repeats, so the server makes none.
  DISPLAY=$display xset r off || { echo "cannot turn key repeat off on $display" >&2; return 1; }
  DISPLAY=$display openbox >"$logs/openbox${display#:}.log" 2>&1 &
  pids+=($!)
  wait_until 10 "openbox to take $display" window_manager_runs ||
    { echo "openbox did not come up on $display" >&2; return 1; }
}

# Whether the X server of display answers.
x_answers() { DISPLAY=$display xprop -root >/dev/null 2>&1; }
# Whether a window manager has taken display (it names its check window).
window_manager_runs() {
  DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# begin_scratch: a working folder of the script's own in `work` and an empty
# `pids`; when the script exits, every process in pids is ended by its id
# and the folder goes.
begin_scratch() {
  work=$(mktemp -d)
  pids=()
  trap 'stop_started; rm -rf "$work"' EXIT
}

# Ends every process in pids that still runs, and waits for it: only those
# that are still this shell's (kill_own), since the id of one that ended
# long ago may be another program's by now.
stop_started() {
  local pid
  for pid in "${pids[@]}"; do kill_own "$pid"; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
