# Sourced by screen.sh: the desktop form of a screen. A player's desktop of
# tests/e2e/desktop.sh, with Wine's windows managed and decorated as players
# have them; beside each road's driver, the player at the desktop
# (desktop_player.sh), which answers the boxes with a key and reads the
# Linux clipboards; each road in a driver of its own, so that Wine can end
# after it; then, once Wine has ended, the harness reads the clipboards
# once more, held to what this desktop makes of copied text.
. "$root/tests/e2e/desktop.sh"
. "$root/tests/e2e/linux_clipboards.sh"
form_managed=Y
form_roads_per_driver=one
# Bounds, in seconds: the player's start, its end, and Wine's own end once
# its last program (the driver) is gone, which takes 1 or 2 s.
player_start_seconds=10 player_end_seconds=5 wine_end_seconds=30
shared=$WINEPREFIX/drive_c/e2e/player-$run

form_start() {
  desktop_start "$setting" "$WINEPREFIX/desktop-$run" ||
    { form_fault="the desktop could not be started: $desktop_fault"; return 1; }
  clipboard_sides=$desktop_clipboards form_wine_screen=$desktop_wine_screen
}

form_stop() { desktop_stop; }

# Checks that the X side's free area is still the desktop's (a desktop may
# pass through another while it settles), starts the player for the one
# road in a folder of its own, and waits, bounded, for it to say whether it
# could open the display; sets the driver's options for a player at this
# desktop.
form_before_driver() {
  local road=$1 waited=0 ready
  if ! x_free_area_is_the_desktops; then
    form_fault=$(x_free_area_is_the_desktops --why)
    return 1
  fi
  player_folder=$shared/$road
  mkdir -p "$player_folder"
  DESKTOP_KEY_FOCUS=$desktop_key_focus DESKTOP_CLIPBOARDS=$desktop_clipboards \
    bash "$root/tests/e2e/desktop_player.sh" "$player_folder" 900 &
  player=$!
  while [ ! -f "$player_folder/ready.txt" ] && [ "$waited" -lt $((player_start_seconds * 10)) ] &&
        kill -0 "$player" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
  done
  ready=$(cat "$player_folder/ready.txt" 2>/dev/null)
  if [ "$ready" != ok ]; then
    form_fault=${ready:-the player at the desktop did not start on display $DISPLAY in $player_start_seconds s}
    player_stop
    return 1
  fi
  form_options=(--setting "$setting" --player "C:\\e2e\\player-$run\\$road"
                --work-area "$desktop_work_area")
}

# Ends the player, within its bound.
player_stop() {
  local waited=0
  kill "$player" 2>/dev/null
  while kill -0 "$player" 2>/dev/null && [ "$waited" -lt $((player_end_seconds * 10)) ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -0 "$player" 2>/dev/null || return 0
  echo "FAIL the player at the desktop did not end on display $DISPLAY in $player_end_seconds s"
  kill -KILL "$player" 2>/dev/null
  return 1
}

# Once the driver has ended: the player ended, and Wine's end waited for,
# within its bound.
form_after_driver() {
  local ended
  player_stop
  ended=$(date +%s%N)
  if wine_wait_end "$wine_end_seconds"; then
    wine_ended=yes
    echo "    Wine ended $(awk -v ns=$(($(date +%s%N) - ended)) 'BEGIN {printf "%.1f", ns / 1e9}') s after the driver"
  else
    wine_ended=no
    echo "    $wine_fault"
  fi
}

# Once Wine has ended: the X side's free area must still be the desktop's,
# and what the clipboards hold must be what this desktop makes of the text
# the road left there: kept byte for byte, or gone.
form_road_check() {
  local left=$player_folder/left.txt seen=$player_folder/after-wine.txt want=--nothing status=0
  [ "$wine_ended" = yes ] || { form_fault=$wine_fault; return 1; }
  # A desktop that was still settling when the road began has settled now.
  if ! x_free_area_is_the_desktops; then
    form_fault="after the road: $(x_free_area_is_the_desktops --why)"
    return 1
  fi
  echo "    free area: $x_free_area on the X side; Wine's work area $desktop_work_area"
  [ -f "$left" ] || { form_fault="the road left no text to compare once Wine had ended"; return 1; }
  [ "$desktop_after_wine" = kept ] && want=$left
  clipboards_check "after Wine ended" "$want" >"$seen" || status=$?
  sed 's/^/    /' "$seen"
  [ "$status" = 0 ] && return 0
  if [ "$desktop_after_wine" = kept ]; then
    form_fault="$clipboards_fault, though this desktop keeps the copied text"
  else
    form_fault="$clipboards_fault: on this desktop the copied text goes with Wine"
  fi
  return 1
}
