#!/usr/bin/env bash
# Start-up benchmark (not a test): under Wine on a virtual screen, the time
# from process creation to the first box on the game-absent road, for two
# pairs started in turn, round after round: the 32-bit release exe against a
# 32-bit one-box program, both under 32-bit Wine (and qemu-i386 where this
# kernel cannot run 32-bit code itself), and the 64-bit launcher against a
# 64-bit one-box program. Under emulation an absolute time says nothing about
# Windows: read the ratios, printed last.
#   bench/startup.sh [runs]      (default 21)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-21}
cd "$root"

bash scripts/build-windows.sh

export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/launcher-bench.XXXXXX)
trap '/usr/lib/wine/wineserver64 -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
place="$WINEPREFIX/drive_c/bench"
mkdir -p "$place"
cp build/win32/launcher.exe "$place/launcher-32.exe"
cp build/win32/reference_messagebox.exe "$place/one-box-32.exe"
cp build/win64/launcher.exe "$place/launcher-64.exe"
cp build/win64/reference_messagebox.exe "$place/one-box-64.exe"
cp build/win64/first_box_bench.exe "$place/"

bash scripts/on-bare-screen.sh 3000 "the benchmark" bash -c '
  "$WINE64" "C:\\bench\\first_box_bench.exe" "$1" \
    "C:\\bench\\launcher-32.exe" "C:\\bench\\one-box-32.exe" \
    "C:\\bench\\launcher-64.exe" "C:\\bench\\one-box-64.exe" 2>/dev/null
' bash "$runs"
