# Sourced: the Linux desktop a player has, on the X display: openbox as the
# window manager and a tint2 panel along the bottom edge, which reserves its
# height, so that the desktop's free area (_NET_WORKAREA) is the screen less
# the panel. Start it after the Wine prefix is made: a prefix made under a
# window manager may hang in its set-up.

# Starts the window manager and a panel of the given height, with their
# settings under the given folder, and waits, bounded, until the free area
# leaves the panel out. Sets desktop_pids.
desktop_start() {
  local panel=$1 folder=$2 screen_height want waited=0
  mkdir -p "$folder"
  cat >"$folder/tint2rc" <<TINT2
panel_items = T
panel_size = 100% $panel
panel_position = bottom center horizontal
panel_layer = top
strut_policy = follow_size
autohide = 0
wm_menu = 0
TINT2
  HOME=$folder openbox --sm-disable >"$folder/openbox.log" 2>&1 &
  desktop_pids=$!
  HOME=$folder tint2 -c "$folder/tint2rc" >"$folder/tint2.log" 2>&1 &
  desktop_pids="$desktop_pids $!"
  screen_height=$(xdpyinfo 2>/dev/null | sed -nE 's/^ *dimensions: +[0-9]+x([0-9]+) pixels.*/\1/p')
  want=", $((screen_height - panel))"
  until xprop -root _NET_WORKAREA 2>/dev/null | grep -qE "^_NET_WORKAREA\(CARDINAL\) = [0-9]+, [0-9]+, [0-9]+$want(,|$)"; do
    if [ "$waited" -ge 100 ]; then
      echo "the desktop's free area did not leave out the $panel-pixel panel in 10 s:" \
        "$(xprop -root _NET_WORKAREA 2>&1)"
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
}

desktop_stop() {
  # shellcheck disable=SC2086
  kill $desktop_pids 2>/dev/null
  wait $desktop_pids 2>/dev/null
  return 0
}
