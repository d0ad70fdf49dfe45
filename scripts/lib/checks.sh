# How the test scripts report and wait. Sourced (x_session.sh sources it).
#
# Reporting: `fail` records a failed check and lets the script go on to its
# other checks; `fatal` records one and ends the script at once, for a step
# without which the rest cannot run. Both say what went wrong on standard
# error, after "FAIL" and the script's `fail_context` (such as the
# compositor it runs on) when it sets one. When a script ends failed, the
# files named in `failure_logs` (patterns, expanded then, since some logs
# are made later) are shown, each line after its file's name, so that a
# failure in a run nobody watched still says what the program said.
#
# Waiting: a script waits for a condition (a window mapped, a property set,
# a file written, a process ended), never for a fixed time before it
# asserts, since a loaded machine can take longer than any guess, and an
# idle one is slowed by every guess. A wait has a deadline; when it passes,
# it says what it waited for and how long, and fails.

# Sourced once, whichever library brings it first.
[ -z "${checks_sourced:-}" ] || return 0
checks_sourced=1
failures=0
fail_context=""
failure_logs=()

# fail MESSAGE...: one failed check; the script goes on.
fail() {
  echo "FAIL${fail_context:+ ($fail_context)}: $*" >&2
  failures=$((failures + 1))
}

# fatal MESSAGE...: a failed check the rest of the script cannot do
# without: the logs are shown and the script ends with status 1.
fatal() {
  fail "$@"
  show_failure_logs
  exit 1
}

# Shows every file of failure_logs that exists, each line after its name.
show_failure_logs() {
  local pattern file
  for pattern in "${failure_logs[@]}"; do
    for file in $pattern; do
      [ -f "$file" ] || continue
      sed "s|^|$(basename "$file"): |" "$file" >&2
    done
  done
}

# end_checks MESSAGE...: ends the script: status 1 with the logs when a
# check failed, else MESSAGE on standard output and status 0.
end_checks() {
  if [ "$failures" -ne 0 ]; then
    show_failure_logs
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "$*"
}

# now_ms: the wall clock in milliseconds.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Milliseconds in SECONDS, which may have a fraction ("2.5").
seconds_to_ms() {
  local whole=${1%.*} fraction=000
  [ "$whole" = "$1" ] || fraction=${1#*.}000
  echo $((10#${whole:-0} * 1000 + 10#${fraction:0:3}))
}

# wait_until SECONDS DESCRIPTION COMMAND...: runs COMMAND every tenth of a
# second until it succeeds, and returns 0 then. COMMAND is run once more
# after the deadline, so that a slow command has had its whole time. When
# it never succeeds, says on standard error that DESCRIPTION did not come
# within SECONDS and returns 1; the caller fails or goes on as it must.
wait_until() {
  local seconds=$1 what=$2 deadline
  shift 2
  deadline=$(($(now_ms) + $(seconds_to_ms "$seconds")))
  while :; do
    "$@" && return 0
    [ "$(now_ms)" -lt "$deadline" ] || break
    sleep 0.1
  done
  echo "waited ${seconds} s for $what: it did not come" >&2
  return 1
}

# holds_for SECONDS DESCRIPTION COMMAND...: runs COMMAND every tenth of a
# second for SECONDS, for a state that must last (no ring before an alarm,
# no saver over a full-screen program). Returns 0 when it held each time;
# when it did not, says on standard error after how long DESCRIPTION
# stopped holding and returns 1.
holds_for() {
  local seconds=$1 what=$2 start deadline
  shift 2
  start=$(now_ms)
  deadline=$((start + $(seconds_to_ms "$seconds")))
  while :; do
    if ! "$@"; then
      echo "$what held only $(($(now_ms) - start)) ms of ${seconds} s" >&2
      return 1
    fi
    [ "$(now_ms)" -lt "$deadline" ] || return 0
    sleep 0.1
  done
}

# file_has FILE PATTERN: whether a line of FILE matches the extended
# regular expression PATTERN (false while FILE does not exist).
file_has() { grep -q -E -- "$2" "$1" 2>/dev/null; }

# own_child PID: whether PID is still a running process this shell started.
# A bare id is not enough: on a busy machine ids come round again within
# minutes, and the id of a process that ended may by then be another
# program's, even another test's. Only a process whose parent is this shell
# is ours (of the script or of the subshell asking); one that has ended but
# is not yet reaped (a zombie) is not running.
own_child() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  [ "$1" != Z ] && { [ "$2" = "$$" ] || [ "$2" = "$BASHPID" ]; }
}

# kill_own [SIGNAL] PID: sends SIGNAL (TERM when not given) to PID if it is
# still a running process of this shell's (own_child); nothing otherwise.
kill_own() {
  local signal=TERM
  [ $# -lt 2 ] || { signal=$1; shift; }
  own_child "$1" && kill "-$signal" "$1" 2>/dev/null || true
}

# ended PID: whether the process PID, started by this shell, has ended.
ended() { ! own_child "$1"; }

# wait_for_exit PID SECONDS: waits up to SECONDS for PID, a child of the
# caller, to end. Sets status to its exit status and returns 0 once it has
# ended; leaves status empty and returns 1 (saying so) while it still runs.
wait_for_exit() {
  local pid=$1
  status=""
  wait_until "$2" "process $pid to end" ended "$pid" || return 1
  wait "$pid" && status=0 || status=$?
  return 0
}
