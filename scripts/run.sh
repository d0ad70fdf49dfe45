#!/usr/bin/env bash
# Builds HORALUX and starts the clock with the bundled designs, in the same
# per-user working directory the installed program uses.
set -euo pipefail
cd "$(dirname "$0")/.."
# Quiet unless the build fails: the clock is what the user asked for.
dir=$(bash scripts/build.sh --quiet | tail -n 1)
HORALUX_PROGRAM="$PWD/$dir/platform/horalux" \
HORALUX_DESIGNS="$PWD/$dir/clocks" \
  exec tools/launcher/horalux-launch.sh "$@"
