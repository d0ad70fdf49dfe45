#!/usr/bin/env bash
# Runs the whole suite (scripts/test.sh) RUNS times in a row with
# stress-ng keeping CPUS processors busy beside it, as a loaded machine
# would, and keeps each run's output in OUTDIR (run-N.log). Prints one line
# a run: its number, its time and the tests that failed. The suite must
# pass every time: a test that fails only under load waits for a guess
# somewhere.
#
# usage: stress.sh OUTDIR [RUNS [CPUS]]   (defaults: 5 runs, every processor)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$1
runs=${2:-5}
cpus=${3:-$(nproc)}
command -v stress-ng >/dev/null || { echo "stress-ng is missing (scripts/deps.sh installs it)" >&2; exit 1; }
mkdir -p "$out"

stress-ng --cpu "$cpus" --quiet >"$out/stress-ng.log" 2>&1 &
load=$!
trap 'kill "$load" 2>/dev/null || true; wait "$load" 2>/dev/null || true' EXIT

failed_runs=0
for run in $(seq "$runs"); do
  started=$(date +%s)
  status=0
  bash scripts/test.sh >"$out/run-$run.log" 2>&1 || status=$?
  failed=$(sed -E -n 's/^[[:space:]]+[0-9]+ - (.*) \([^)]*\)$/\1/p' "$out/run-$run.log" | tr '\n' ' ')
  echo "run $run: $(($(date +%s) - started)) s, status $status, failed: ${failed:-none}"
  [ "$status" -eq 0 ] || failed_runs=$((failed_runs + 1))
done
[ "$failed_runs" -eq 0 ]
