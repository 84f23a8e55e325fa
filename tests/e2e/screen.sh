#!/usr/bin/env bash
# One screen of the end-to-end suite, on its display: makes the Wine prefix
# on first use (before any window manager starts), sets the dpi and the
# window manager's hold on Wine's windows as Wine's display settings
# (winecfg) set them, starts the desktop of the setting and the player at
# it, and runs the driver. On a bare or scaled screen the driver runs every
# road asked for at once; on a desktop it runs each road on its own, and
# after each, once the launcher and Wine itself have ended, the player reads
# the clipboard once more ("after Wine ended:"), held to what that desktop
# does with copied text. A setting that cannot be made fails the screen
# before any road, with one line naming the program and the display. The
# driver bounds every wait itself. Its output is in code page 936: shown
# here as UTF-8. Ends what it started.
#   screen.sh <checkout> <32|64> <width>x<height> <dpi> <setting> <up marker> [driver options]
# setting: bare, or a desktop of tests/e2e/desktop.sh (openbox,
# clipboard-manager, gnome, plasma); up marker: a file made first, which
# tells the caller that the screen came up.
set -uo pipefail
root=$1 bits=$2 size=$3 dpi=$4 setting=$5
: >"$6"
shift 6
. "$root/scripts/wine-env.sh"
wine_prefix_setup || { echo "FAIL the Wine prefix could not be made: $wine_fault"; exit 1; }
if [ "$bits" = 32 ] && [ ! -d "$WINEPREFIX/drive_c/windows/syswow64" ]; then
  echo "FAIL the prefix has no C:\\windows\\syswow64: 32-bit Wine (wine32:i386) is missing"
  exit 1
fi
run=$size-$dpi-$setting
managed=Y
[ "$setting" = bare ] && managed=N
wine_set_screen "$dpi" "$managed" || { echo "FAIL cannot set the prefix to $dpi dpi"; exit 1; }

# The driver with its screen, trace and further options. Wine writes the
# relay trace of the launcher's calls to the standard error it inherits
# from the driver.
drive() {
  "$WINE64" "C:\\e2e\\bin\\driver.exe" "C:\\e2e\\bin\\launcher.exe" "C:\\e2e\\bin\\game.exe" \
    "C:\\e2e\\bin\\debugger.exe" "C:\\e2e\\work-$run" --screen "$size" --dpi "$dpi" \
    --trace "C:\\e2e\\trace-$run.txt" "$@" 2>>"$WINEPREFIX/drive_c/e2e/trace-$run.txt" |
    iconv -f GBK -t UTF-8 -c
  return "${PIPESTATUS[0]}"
}

if [ "$setting" = bare ]; then
  drive "$@"
  status=$?
  "$WINESERVER" -k
  "$WINESERVER" -w
  exit "$status"
fi

. "$root/tests/e2e/desktop.sh"
desktop_start "$setting" "$WINEPREFIX/desktop-$run" ||
  { echo "FAIL the desktop could not be started: $desktop_fault"; desktop_stop; exit 1; }
shared=$WINEPREFIX/drive_c/e2e/player-$run

# Starts the player at the desktop in a folder of its own for one road, and
# waits, bounded, for it to say whether it could open the display. Sets
# player. Returns non-zero, after saying why, when it could not.
player_start() {
  local folder=$1 waited=0 ready
  mkdir -p "$folder"
  DESKTOP_KEY_FOCUS=$desktop_key_focus bash "$root/tests/e2e/desktop_player.sh" "$folder" 900 &
  player=$!
  while [ ! -f "$folder/ready.txt" ] && [ "$waited" -lt 100 ] && kill -0 "$player" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
  done
  ready=$(cat "$folder/ready.txt" 2>/dev/null)
  [ "$ready" = ok ] && return 0
  echo "FAIL ${ready:-the player at the desktop did not start on display $DISPLAY in 10 s}"
  kill "$player" 2>/dev/null
  return 1
}

# Once Wine has ended, what the player reads from the clipboard, on the X
# side and, where the desktop has it, the Wayland side, must be what the
# desktop makes of the text the road left there: kept byte for byte, or
# gone. Returns non-zero when it is not.
after_wine_ended() {
  local road=$1 left side request read status text failed=0
  left=$(cat "$shared/$road/x-clipboard-at-end.txt" 2>/dev/null) ||
    { echo "FAIL $road: after Wine ended: the driver left no X clipboard text to compare"; return 1; }
  for side in X Wayland; do
    request=read-clipboard
    if [ "$side" = Wayland ]; then
      [ "$desktop_wayland" = yes ] || break
      request=read-wayland-clipboard
    fi
    read=$(bash "$root/tests/e2e/desktop_player.sh" --once "$request")
    status=${read%%$'\n'*} text=${read#*$'\n'}
    case "$status" in
      ok) echo "    after Wine ended: $side side \"$text\"" ;;
      none) echo "    after Wine ended: $side side nothing ($text)" ;;
      *) echo "FAIL $road: after Wine ended: $read"; failed=1; continue ;;
    esac
    if [ "$desktop_after_wine" = kept ] && ! { [ "$status" = ok ] && [ "text"$'\n'"$text" = "$left" ]; }; then
      echo "FAIL $road: after Wine ended: the $side side holds" \
        "$([ "$status" = ok ] && echo "\"$text\"" || echo nothing), not \"${left#*$'\n'}\" as this desktop keeps it"
      failed=1
    elif [ "$desktop_after_wine" = gone ] && [ "$status" != none ]; then
      echo "FAIL $road: after Wine ended: the $side side still holds \"$text\"; on this desktop the" \
        "text goes with Wine"
      failed=1
    fi
  done
  return "$failed"
}

# Each road on its own: the player and the driver with that road, the
# other driver options and the desktop's facts, then Wine's end, then the
# last read.
status=0
roads=() options=()
while [ $# -gt 0 ]; do
  if [ "$1" = --scenario ]; then roads+=("$2"); else options+=("$1" "$2"); fi
  shift 2
done
for road in "${roads[@]}"; do
  player_start "$shared/$road" || { status=1; break; }
  if drive "${options[@]}" --desktop "C:\\e2e\\player-$run\\$road" --desktop-kind "$setting" \
      --x-free-area "$desktop_x_free_area" --work-area "$desktop_work_area" \
      --wayland "$desktop_wayland" --scenario "$road"; then
    kill "$player" 2>/dev/null
    # Wine has ended once no Windows program is left and its server is gone.
    ended=$(date +%s%N)
    "$WINESERVER" -w
    echo "    Wine ended $(awk -v ns=$(($(date +%s%N) - ended)) 'BEGIN {printf "%.1f", ns / 1e9}') s after the driver"
    after_wine_ended "$road" || status=1
  else
    status=1
    kill "$player" 2>/dev/null
    echo "    after Wine ended: not read, the road failed"
  fi
done
desktop_stop
"$WINESERVER" -k
"$WINESERVER" -w
exit "$status"
