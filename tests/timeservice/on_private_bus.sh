#!/usr/bin/env bash
# Runs a command with a private bus of its own as the system bus and the
# fake time service on it, with the right to set the clock dropped, so
# that nothing it does can reach the machine's clock. The command finds the
# fake's call log in HORALUX_FAKE_TIMEDATED_LOG.
#
# usage: on_private_bus.sh COMMAND [ARGUMENTS...]
set -euo pipefail
here=$(dirname "$0")
source "$here/../../scripts/lib/x_session.sh"
source "$here/../../scripts/lib/private_bus.sh"
work=$(mktemp -d)
pids=()
cleanup() {
  stop_started
  rm -rf "$work"
}
trap cleanup EXIT

start_private_bus "$work"
export HORALUX_FAKE_TIMEDATED_LOG=$work/timedated.log
start_fake_timedated "$HORALUX_FAKE_TIMEDATED_LOG"
status=0
setpriv --bounding-set=-sys_time "$@" || status=$?
exit "$status"
