#!/usr/bin/env bash
# Runs the end-to-end scenarios: the real 64-bit launcher under 64-bit Wine on
# a virtual screen, in a private prefix made for this run and removed after
# it. Leaves no Wine or X process behind, whether the scenarios pass or not.
#   run.sh <launcher.exe> <driver.exe> <stand-in game.exe> [driver options]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
launcher=$(realpath "$1") driver=$(realpath "$2") game=$(realpath "$3")
shift 3

bash "$root/scripts/install-deps.sh" wine

export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/launcher-e2e.XXXXXX)
cleanup() {
  /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

mkdir -p "$WINEPREFIX/drive_c/e2e/bin"
cp "$launcher" "$WINEPREFIX/drive_c/e2e/bin/launcher.exe"
cp "$driver" "$WINEPREFIX/drive_c/e2e/bin/driver.exe"
cp "$game" "$WINEPREFIX/drive_c/e2e/bin/game.exe"

# The driver bounds every wait itself; the outer timeout only guards the
# guard. Its output is in code page 936: shown here as UTF-8.
timeout -k 10 600 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -e
  . "$1/scripts/wine-env.sh"
  wine_prefix_setup
  shift
  "$WINE64" "C:\\e2e\\bin\\driver.exe" "C:\\e2e\\bin\\launcher.exe" "C:\\e2e\\bin\\game.exe" \
    "C:\\e2e\\work" "$@" 2>/dev/null | iconv -f GBK -t UTF-8 -c
  status=${PIPESTATUS[0]}
  "$WINESERVER" -k || true
  exit "$status"
' bash "$root" "$@"
