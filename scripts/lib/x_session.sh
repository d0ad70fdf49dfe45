# An X session of a script's own, for the end-to-end test and the cost
# measurement: Xvfb on a free display with openbox on it. Sourced; the
# caller holds an array `pids` of the processes it started and ends them
# with stop_started, by their ids only.

# start_x_session FIRST LAST SCREEN LOGDIR: starts Xvfb on the first free
# display from :FIRST to :LAST (SCREEN as WxHxDEPTH) and openbox on it, and
# waits until both answer. Sets display and server (the Xvfb's id).
start_x_session() {
  local first=$1 last=$2 screen=$3 logs=$4 n
  display=""
  for n in $(seq "$first" "$last"); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
  done
  [ -n "$display" ] || { echo "no free X display number from :$first to :$last" >&2; return 1; }
  Xvfb "$display" -screen 0 "$screen" -noreset -nolisten tcp >"$logs/xvfb${display#:}.log" 2>&1 &
  server=$!
  pids+=("$server")
  for _ in $(seq 100); do DISPLAY=$display xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY=$display xprop -root >/dev/null 2>&1 || { echo "Xvfb did not start on $display" >&2; return 1; }
  DISPLAY=$display openbox >"$logs/openbox${display#:}.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
}

# Ends every process in pids and waits for it.
stop_started() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}

# wait_for_exit PID TENTHS: waits up to TENTHS tenths of a second for PID, a
# child of the caller, to end. Sets status to its exit status and returns 0
# once it has ended; leaves status empty and returns 1 while it still runs.
wait_for_exit() {
  local pid=$1 tenths=$2
  status=""
  for _ in $(seq "$tenths"); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" && status=0 || status=$?
      return 0
    fi
    sleep 0.1
  done
  return 1
}
