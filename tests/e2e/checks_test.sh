#!/usr/bin/env bash
# The waits and reports every test script uses (scripts/lib/checks.sh): a
# wait returns once its condition holds and fails, saying what it waited
# for, when the deadline passes; a state that must last fails at the first
# look that finds it gone; fail goes on, fatal ends the script with the
# logs, end_checks ends it by the count of failures; and a window waited
# for by its caption (scripts/lib/x_windows.sh) is the one the wait found.
#
# usage: checks_test.sh
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
errors=0
wrong() {
  echo "WRONG: $*" >&2
  errors=$((errors + 1))
}

# expect NAME STATUS STDERR_PATTERN MIN_MS MAX_MS COMMAND...: runs COMMAND in
# a shell of its own with the helpers, and checks its status, its standard
# error and how long it took.
expect() {
  local name=$1 want=$2 pattern=$3 least=$4 most=$5 start took status=0
  shift 5
  start=$(now_ms)
  (
    # The test's own checks.sh state must not leak into the case.
    unset checks_sourced
    source "$(dirname "$0")/../../scripts/lib/checks.sh"
    eval "$*"
  ) >"$work/out" 2>"$work/err" || status=$?
  took=$(($(now_ms) - start))
  [ "$status" -eq "$want" ] || wrong "$name: status $status, not $want: $(cat "$work/err")"
  if [ -z "$pattern" ]; then
    [ ! -s "$work/err" ] || wrong "$name: said on standard error: $(cat "$work/err")"
  else
    grep -q -E -- "$pattern" "$work/err" || wrong "$name: standard error does not match '$pattern': $(cat "$work/err")"
  fi
  [ "$took" -ge "$least" ] && [ "$took" -le "$most" ] || wrong "$name: took $took ms, not $least..$most"
}

touch "$work/later-never"
# name | status | standard error ('' for none) | ms at least | ms at most | script
expect "a wait for what holds returns at once" 0 '' 0 900 \
  'wait_until 5 "the truth" true'
expect "a wait for what never comes fails after its time, saying so" 1 \
  'waited 1 s for the moon: it did not come' 900 3000 'wait_until 1 "the moon" false'
expect "a wait for a file written later returns when it is there" 0 '' 300 2500 \
  "( sleep 0.5; echo ready >'$work/file' ) & wait_until 5 'the file' file_has '$work/file' ready"
expect "a wait takes fractions of a second" 1 'waited 0.3 s' 250 1500 'wait_until 0.3 "x" false'
expect "a state that lasts holds for its whole time" 0 '' 900 3000 'holds_for 1 "the truth" true'
expect "a state that ends fails at once, saying after how long" 1 'the lie held only [0-9]+ ms of 5 s' 0 900 \
  'holds_for 5 "the lie" false'
expect "wait_for_exit sets the status of the ended process" 0 '' 0 3000 \
  '( exit 3 ) & wait_for_exit $! 5; [ "$status" = 3 ]'
expect "wait_for_exit fails for a process that goes on" 1 'waited 0.5 s for process' 400 2500 \
  'sleep 5 & p=$!; wait_for_exit $p 0.5; r=$?; kill $p; exit $r'
expect "a running child is the shell's own and kill_own ends it" 0 '' 0 3000 \
  'sleep 30 & p=$!; own_child $p && kill_own $p && wait_for_exit $p 2 && [ "$status" = 143 ]'
expect "an ended child, and another's process, are not the shell's own" 0 '' 0 3000 \
  '( exit 0 ) & p=$!; wait_for_exit $p 2; ! own_child $p && ! own_child 1 && kill_own KILL 1'
expect "fail goes on and end_checks counts" 1 '^FAIL: one.*|2 check\(s\) failed' 0 2000 \
  'fail one; fail two; end_checks "never said"'
expect "fatal ends at once and shows the logs" 1 "^log.txt: what the program said" 0 2000 \
  "echo 'what the program said' >'$work/log.txt'; failure_logs=('$work/log*.txt'); fatal broken; echo after >&2"
grep -q after "$work/err" && wrong "fatal did not end the script"
expect "the context names the run" 1 '^FAIL \(mutter, wayland\): broken$' 0 2000 \
  'fail_context="mutter, wayland"; fail broken; end_checks x'
expect "end_checks without failures says its message" 0 '' 0 2000 \
  'end_checks "all good" | grep -q "^all good$"'
# A caption that flashes: the window is found under it once, and not when
# looked for again.
expect "a window found under a flashing caption is the one printed" 0 '' 0 2000 \
  "source '$(dirname "$0")/../../scripts/lib/x_windows.sh'; looks=0;" \
  'window_named() { looks=$((looks + 1)); [ "$looks" -eq 1 ] && echo 0x42; };' \
  'w=$(wait_window_named 2 "HORALUX") && [ "$w" = 0x42 ]'

ms=$(seconds_to_ms 2.5)
[ "$ms" = 2500 ] || wrong "2.5 s is $ms ms"
ms=$(seconds_to_ms 10)
[ "$ms" = 10000 ] || wrong "10 s is $ms ms"
ms=$(seconds_to_ms 0.05)
[ "$ms" = 50 ] || wrong "0.05 s is $ms ms"

[ "$errors" -eq 0 ] || exit 1
echo "script waits and reports: all cases as expected"
