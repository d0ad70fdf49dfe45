#!/usr/bin/env bash
# Configures and builds HORALUX into build/ (or build-sanitize/ with
# --sanitize) and prints the build directory last. A build directory that is
# configured already is only built: the build re-runs CMake itself when a
# CMakeLists.txt changed. With --quiet, the output of the build is shown
# only when it fails.
#   scripts/build.sh [--sanitize] [--quiet]
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
flags=()
quiet=false
for arg in "$@"; do
  case $arg in
    --sanitize)
      dir=build-sanitize
      flags=(-DHORALUX_SANITIZE=ON -DHORALUX_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug)
      ;;
    --quiet) quiet=true ;;
    *) echo "usage: scripts/build.sh [--sanitize] [--quiet]" >&2; exit 2 ;;
  esac
done

build() {
  bash scripts/deps.sh
  if [ ! -f "$dir/build.ninja" ]; then cmake -S . -B "$dir" -G Ninja "${flags[@]}"; fi
  cmake --build "$dir"
}

if $quiet; then
  log=$(mktemp)
  if ! build >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
else
  build >&2
fi
echo "$dir"
