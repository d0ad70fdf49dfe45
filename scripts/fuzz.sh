#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz/ with clang into build-fuzz/ and
# runs each for SECONDS (default 60), one after another, from its seeds:
# tests/fuzz/seeds/<target>/, the bundled designs for the design readers and
# their texts for the compiler. Each input has a time limit (-timeout), the
# same for the regression files. The regression files of tests/fuzz/regressions/
# run first, each once. A finding stops the script with the fuzzer's report;
# the input that caused it is left in build-fuzz/findings/.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
bash scripts/deps.sh

dir=build-fuzz
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DHORALUX_FUZZ=ON \
         -DHORALUX_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$dir" --target horalux_fuzz_targets horalux_designs; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen
# The targets that start the clock save horal.dat at every run, and the
# flushes of each save would set the pace on a disk: their working
# directories go to memory where there is some.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
root=$PWD
mkdir -p "$dir/findings"
for target in "${targets[@]}"; do
  name=${target%_fuzz}
  program=$root/$dir/tests/$target
  # The targets work in a directory of their own, so every path is absolute.
  corpus=$root/$dir/corpus/$name
  mkdir -p "$corpus"
  if [ -d "tests/fuzz/seeds/$name" ]; then cp -n tests/fuzz/seeds/"$name"/* "$corpus"/; fi
  case $name in
    DesignFile | DecompileDesign) cp -n "$dir"/clocks/*.clk "$corpus"/ ;;
    DesignSource) cp -n clocks/*.clock "$corpus"/ ;;
  esac
  # The time limit for one input. A design file is painted on a screen-sized
  # picture, which takes well under a tenth of a second: one that takes
  # longer than the limit would hold the clock up, and is a finding.
  timeout=10
  if [ "$name" = DesignFile ]; then timeout=2; fi
  if [ -d "tests/fuzz/regressions/$name" ]; then
    if ! "$program" -runs=1 -timeout="$timeout" "$root"/tests/fuzz/regressions/"$name"/* >"$log" 2>&1; then
      cat "$log" >&2
      echo "$target: a regression file fails again" >&2
      exit 1
    fi
  fi
  echo "== $target, $seconds s" >&2
  status=0
  "$program" -max_total_time="$seconds" -max_len=65536 -timeout="$timeout" -rss_limit_mb=2048 \
    -artifact_prefix="$root/$dir/findings/$name-" -print_final_stats=1 "$corpus" >"$log" 2>&1 ||
    status=$?
  grep -E '(INITED|DONE) |stat::number_of_executed_units' "$log" >&2 || true
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    echo "$target found a fault; the input is in $dir/findings/" >&2
    exit 1
  fi
done
