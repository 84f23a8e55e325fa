#!/usr/bin/env bash
# Builds the release exe, the 32-bit launcher that players get, and runs it
# under 32-bit Wine beside a stand-in game. On your own display you answer
# its boxes yourself; without one it runs on a virtual screen
# (scripts/run-on-virtual-screen.sh), answers them itself, prints what the
# player meets on each road (each box's caption and text, the answer, the
# exit code, the clipboard), holds each road to the end-to-end suite's
# checks, whose driver and judge it uses, and saves a PNG of each box under
# build/run/shots/. The pictures under docs/ are these shots. Exits 0 only
# when everything it ran happened as it should; else it says why in one
# line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/build-windows.sh
launcher=$(/usr/bin/python3 tests/e2e/harness.py launcher) && tools=$(/usr/bin/python3 tests/e2e/harness.py tools) ||
  exit 1

# A display of your own: DISPLAY is set and, where xset is there to ask,
# answers.
if ! { [ -n "${DISPLAY:-}" ] && { ! command -v xset >/dev/null || xset q >/dev/null 2>&1; }; }; then
  exec bash scripts/run-on-virtual-screen.sh "$root/build/run" "$launcher" "$tools"
fi

export WINEPREFIX="$root/build/run/prefix"
. scripts/wine-env.sh
. scripts/bounds.sh
trap '"$WINESERVER" -k 2>/dev/null || true' EXIT
fail() { echo "run.sh: FAILED: $*"; exit 1; }
# Set up as the suite sets it up; then with Wine's windows managed by your
# window manager, as players have them (the virtual screen's runs leave
# them unmanaged, since nothing manages them there).
wine_prefix_setup "$(bound WINEBOOT_SECONDS)" "$(bound REGEDIT_SECONDS)" \
  "$(bound PREFIX_END_SECONDS)" "$(bound WINESERVER_SECONDS)" ||
  fail "the prefix could not be set up: $wine_fault"
wine_set_screen 96 Y x11 "$(bound REGEDIT_SECONDS)" "$(bound WINESERVER_SECONDS)" ||
  fail "the prefix could not be set for your display: $wine_fault"
place="$WINEPREFIX/drive_c/launcher-run"
game="$place/game"
mkdir -p "$game"
cp "$tools/e2e_driver.exe" "$place/"
cp "$launcher" "$game/launcher.exe"
cp "$tools/stand_in_game.exe" "$game/ra3.exe"
rm -f "$game/ra3-ran.txt"
echo "running the launcher beside a stand-in ra3.exe: answer its boxes"
status=0
"$WINE64" "C:\\launcher-run\\game\\launcher.exe" 2>/dev/null || status=$?
echo "exit code: $status"
echo "clipboard: $("$WINE64" "C:\\launcher-run\\e2e_driver.exe" --show-clipboard 2>/dev/null | iconv -f GBK -t UTF-8 -c)"
if [ -f "$game/ra3-ran.txt" ]; then
  echo "the game was started; it recorded its command line and directory:"
  iconv -f GBK -t UTF-8 -c "$game/ra3-ran.txt"
else
  echo "the game was not started"
fi
