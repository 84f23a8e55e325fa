#!/usr/bin/env bash
# The suite's Wine prefix, made on a virtual screen of its own before any
# screen or window manager starts (a WoW64 prefix made under openbox once
# hung in its set-up), and the driver's table of roads, which the suite
# chooses each screen's roads from. Fails with one line that names what
# could not be done.
#   prefix.sh <checkout> <32|64> <table file>
set -uo pipefail
root=$1 bits=$2 table=$3
. "$root/scripts/wine-env.sh"
wine_prefix_setup || { echo "FAIL the Wine prefix could not be made: $wine_fault"; exit 1; }
if [ "$bits" = 32 ] && [ ! -d "$WINEPREFIX/drive_c/windows/syswow64" ]; then
  echo "FAIL the prefix has no C:\\windows\\syswow64: 32-bit Wine (wine32:i386) is missing"
  exit 1
fi
if ! timeout 60 "$WINE64" "C:\\e2e\\bin\\driver.exe" --roads 2>/dev/null | tr -d '\r' >"$table" ||
   [ ! -s "$table" ]; then
  echo "FAIL the driver gave no table of roads in 60 s"
  exit 1
fi
wine_end || { echo "FAIL $wine_fault"; exit 1; }
