#!/usr/bin/env bash
# Runs a command on a new virtual X screen (Xvfb, through xvfb-run on a free
# display number), with DISPLAY and XAUTHORITY set for it; the screen ends
# with the command. The benchmarks start their X servers here (the start-up
# benchmark through on-bare-screen.sh); the end-to-end suite, and with it
# the run command, starts its own the same way, with the same options, in
# tests/e2e/x_server.py.
#   virtual-screen.sh [--server-resets] <width>x<height> <auth file> <command>...
# --server-resets starts the server as it starts by default, resetting when
# its last client leaves: for bench/x-server-stress.sh's comparison only.
set -euo pipefail
# -noreset: by default an X server resets itself whenever its last client
# disconnects, and a client that connects during the reset is dropped (its
# connect() succeeds, then the server hangs up before any reply). Here short
# clients come and go all the time beside the others (xdpyinfo, xprop,
# xclip, a Wine program ending while the next starts), so without it about
# 1 client in 20 of four started at once fails to open the display, and
# with it none does.
options=-noreset
if [ "${1:-}" = --server-resets ]; then
  options=""
  shift
fi
size=$1 auth=$2
shift 2
# xvfb-run -a runs the command even when the server would not start (after
# ten tries on ten display numbers), on a display nobody serves: the command
# runs only once a server holds the display's lock file, which needs no
# client to connect.
exec xvfb-run -a -f "$auth" -s "-screen 0 ${size}x24 $options" bash -c '
  lock=/tmp/.X${DISPLAY#:}-lock
  if ! { [ -r "$lock" ] && kill -0 "$(tr -d " " <"$lock")" 2>/dev/null; }; then
    echo "virtual-screen.sh: no X server (Xvfb) started for display $DISPLAY" >&2
    exit 1
  fi
  exec "$@"
' bash "$@"
