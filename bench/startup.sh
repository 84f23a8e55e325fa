#!/usr/bin/env bash
# Start-up benchmark (not a test): under 64-bit Wine on a virtual screen, the
# time from process creation to the first box of the 64-bit launcher on the
# game-absent road, against a minimal one-box program, started alternately.
# Prints both medians and peak working sets; the start-to-box ratio is last.
#   bench/startup.sh [runs]      (default 21)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-21}
cd "$root"

bash scripts/install-deps.sh build wine
cmake --preset win64 >/dev/null
cmake --build --preset win64 >/dev/null

export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/launcher-bench.XXXXXX)
trap '/usr/lib/wine/wineserver64 -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
place="$WINEPREFIX/drive_c/bench"
mkdir -p "$place"
cp build/win64/launcher.exe build/win64/reference_messagebox.exe build/win64/first_box_bench.exe \
  "$place/"

timeout -k 10 1200 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  . "$1/scripts/wine-env.sh"
  wine_prefix_setup
  "$WINE64" "C:\\bench\\first_box_bench.exe" "$2" \
    "C:\\bench\\launcher.exe" "C:\\bench\\reference_messagebox.exe" 2>/dev/null
  "$WINESERVER" -k || true
' bash "$root" "$runs"
