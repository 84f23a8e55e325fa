#!/usr/bin/env bash
# Runs a command beside Wine on a bare 1024x768 virtual screen of its own
# (virtual-screen.sh), for the start-up benchmark, within a bound: the prefix in WINEPREFIX made on
# first use, set to 96 dpi with Wine's windows unmanaged (nothing manages
# them there), and Wine ended after the command. The command gets
# wine-env.sh's environment, WINE64 and winepath_w. When the time runs out it says so in one line, naming
# what did not end and how long it had, and exits 124; else it exits as the
# command did.
#   on-bare-screen.sh <seconds> <what, for that line> <command>...
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/bounds.sh"
seconds=$1 what=$2
stop_seconds=$(bound PROGRAM_STOP_SECONDS) || exit 1
mkdir -p "$WINEPREFIX"
shift 2
timeout -k "$stop_seconds" "$seconds" bash "$root/scripts/virtual-screen.sh" 1024x768 "$WINEPREFIX/Xauthority" \
  bash -c '
    checkout=$1
    shift
    . "$checkout/scripts/wine-env.sh"
    . "$checkout/scripts/bounds.sh"
    export -f winepath_w
    wine_prefix_setup "$(bound WINEBOOT_SECONDS)" "$(bound REGEDIT_SECONDS)" \
      "$(bound PREFIX_END_SECONDS)" "$(bound WINESERVER_SECONDS)" &&
      wine_set_screen 96 N x11 "$(bound REGEDIT_SECONDS)" "$(bound WINESERVER_SECONDS)" ||
      { echo "the prefix could not be set up: $wine_fault"; exit 1; }
    status=0
    "$@" || status=$?
    wine_end "$(bound WINESERVER_SECONDS)" || echo "$wine_fault"
    exit "$status"
  ' bash "$root" "$@"
status=$?
case "$status" in
  124 | 137) echo "time ran out: $what did not end in $seconds s"; exit 124 ;;
  *) exit "$status" ;;
esac
