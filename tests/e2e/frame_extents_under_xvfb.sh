#!/usr/bin/env bash
# The window's frame on X11 (tests/x11): the suites of TESTS in an X session
# with openbox, which publishes the frames it makes, and in one without a
# window manager, where the tests play the window manager's part (and
# the put onto the window once more at Qt's scale 1.5 and once without
# shared memory). Both
# Xvfb servers are started here and ended by their ids.
#
# usage: frame_extents_under_xvfb.sh TESTS
set -euo pipefail
tests=$(realpath "$1")

source "$(dirname "$0")/../../scripts/lib/x_session.sh"
begin_scratch
failures=0

start_x_session 1280x1024x24 "$work" || { echo "FAIL: no X session with openbox" >&2; exit 1; }
DISPLAY=$display QT_QPA_PLATFORM=xcb "$tests" --gtest_filter='QtX11FrameWithOpenbox.*' ||
  { echo "FAIL: the frame with openbox" >&2; failures=$((failures + 1)); }

# A bare Xvfb: no window manager.
fifo=$work/displayfd
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$fifo" >"$work/bare.log" 2>&1 &
pids+=($!)
number=""
read -r -t 20 number <"$fifo" || true
[ -n "$number" ] || { echo "FAIL: the Xvfb without a window manager did not start" >&2; exit 1; }
for _ in $(seq 100); do DISPLAY=:$number xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=:$number QT_QPA_PLATFORM=xcb "$tests" --gtest_filter='QtX11FrameWithoutWindowManager.*:QtSaverGuardWithoutWindowManager.*:QtDisplaySendBufferOnX11.*:QtX11PutOnX11.*' ||
  { echo "FAIL: the frame without a window manager" >&2; failures=$((failures + 1)); }
# The put onto the window where Qt scales the window's pixels itself, and
# where Qt's store keeps its pixels without shared memory (a server without
# MIT-SHM, or the user's choice): in a pixmap of its own on the server.
DISPLAY=:$number QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1.5 "$tests" --gtest_filter='QtX11PutOnX11.*' ||
  { echo "FAIL: the put onto the window at Qt's scale 1.5" >&2; failures=$((failures + 1)); }
DISPLAY=:$number QT_QPA_PLATFORM=xcb QT_XCB_NO_MITSHM=1 "$tests" --gtest_filter='QtX11PutOnX11.*' ||
  { echo "FAIL: the put onto the window without shared memory" >&2; failures=$((failures + 1)); }

[ "$failures" -eq 0 ]
