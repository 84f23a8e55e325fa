#!/usr/bin/env bash
# Builds the release exe, the 32-bit launcher that players get, and runs it
# under 32-bit Wine beside a stand-in game. On your own display you answer
# its boxes yourself; without one it runs on a virtual screen, answers them
# itself, saves a PNG of each box under build/run/shots/ and prints what
# happened on each road, the failure reports included (and checks the
# launcher's calls to the system, as the end-to-end suite does, whose
# driver it runs). The
# pictures under docs/ are these shots.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/build-windows.sh

export WINEPREFIX="$root/build/run/prefix"
. scripts/wine-env.sh
place="$WINEPREFIX/drive_c/launcher-run"
mkdir -p "$place"
cp build/win32/launcher.exe build/win64/stand_in_game.exe build/win64/stand_in_debugger.exe \
  build/win64/e2e_driver.exe "$place/"
trap '"$WINESERVER" -k 2>/dev/null || true' EXIT

# A display of your own: DISPLAY is set and, where xset is there to ask,
# answers.
if [ -n "${DISPLAY:-}" ] && { ! command -v xset >/dev/null || xset q >/dev/null 2>&1; }; then
  wine_prefix_setup 600 60 60 10
  game="$place/game"
  mkdir -p "$game"
  cp "$place/launcher.exe" "$game/launcher.exe"
  cp "$place/stand_in_game.exe" "$game/ra3.exe"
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
  exit 0
fi

shots="$root/build/run/shots"
rm -rf "$shots"
mkdir -p "$shots"
echo "no display: running on a virtual 1024x768 screen"
bash scripts/on-bare-screen.sh 300 "the run on the virtual screen" bash -c '
  "$WINE64" "C:\\launcher-run\\e2e_driver.exe" "C:\\launcher-run\\launcher.exe" \
    "C:\\launcher-run\\stand_in_game.exe" "C:\\launcher-run\\stand_in_debugger.exe" \
    "C:\\launcher-run\\work" --shots "$(winepath_w "$1")" \
    --trace "C:\\launcher-run\\trace.txt" \
    --road Absent --road PresentAndNo --road PresentAndYes \
    --road ClipboardHeldElsewhere --road GameNotAProgram \
    2>"$WINEPREFIX/drive_c/launcher-run/trace.txt" |
    /usr/bin/python3 "$2/tests/e2e/driver_run.py"
' bash "$shots" "$root"
for picture in "$shots"/*.bmp; do
  [ -e "$picture" ] || continue
  # Without time stamps or other metadata: the same box gives the same bytes.
  convert "$picture" -strip -define png:exclude-chunks=date,time "${picture%.bmp}.png" &&
    rm "$picture"
  echo "saved ${picture%.bmp}.png"
done
