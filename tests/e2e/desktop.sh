# Sourced: the Linux desktop a player has, on the X display: openbox as the
# window manager and a tint2 panel along the bottom edge, which reserves its
# height, so that the desktop's free area (_NET_WORKAREA) is the screen less
# the panel. Start it after the Wine prefix is made: a prefix made under a
# window manager may hang in its set-up.

# Starts the window manager and a panel of the given height, with their
# settings and logs under the given folder, and waits, bounded, until the
# window manager has taken the screen and the free area leaves the panel
# out. Sets desktop_pids; on failure returns 1 and sets desktop_fault to one
# line that names the program that failed and the display.
desktop_start() {
  local panel=$1 folder=$2 screen_height want waited=0 wm_pid panel_pid
  desktop_fault=""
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
  # In English, whatever the locale: their words go into the suite's failure line.
  LC_ALL=C.UTF-8 HOME=$folder openbox --sm-disable >"$folder/openbox.log" 2>&1 &
  wm_pid=$!
  LC_ALL=C.UTF-8 HOME=$folder tint2 -c "$folder/tint2rc" >"$folder/tint2.log" 2>&1 &
  panel_pid=$!
  desktop_pids="$wm_pid $panel_pid"
  if ! screen_height=$(xdpyinfo 2>"$folder/xdpyinfo.log" |
                       sed -nE 's/^ *dimensions: +[0-9]+x([0-9]+) pixels.*/\1/p') ||
     [ -z "$screen_height" ]; then
    desktop_fault="xdpyinfo could not read the screen of display $DISPLAY: $(desktop_log xdpyinfo "$folder")"
    return 1
  fi
  want=", $((screen_height - panel))"
  until xprop -root _NET_WORKAREA 2>/dev/null | grep -qE "^_NET_WORKAREA\(CARDINAL\) = [0-9]+, [0-9]+, [0-9]+$want(,|$)"; do
    # A program that could not open the display has ended already.
    if ! kill -0 "$wm_pid" 2>/dev/null; then
      desktop_fault="openbox ended on display $DISPLAY: $(desktop_log openbox "$folder")"
      return 1
    fi
    if ! kill -0 "$panel_pid" 2>/dev/null; then
      desktop_fault="tint2 ended on display $DISPLAY: $(desktop_log tint2 "$folder")"
      return 1
    fi
    if [ "$waited" -ge 100 ]; then
      # The window manager names itself on the root once it has the screen.
      if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        desktop_fault="openbox did not take display $DISPLAY as its window manager in 10 s"
      else
        desktop_fault="the free area of display $DISPLAY did not leave out tint2's $panel-pixel panel" \
          "in 10 s: $(xprop -root _NET_WORKAREA 2>&1)"
      fi
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
}

# A program's log under the folder, on one line.
desktop_log() {
  local words
  words=$(tr -s '\n' ' ' <"$2/$1.log" 2>/dev/null | sed 's/ $//')
  echo "${words:-it said nothing}"
}

desktop_stop() {
  # shellcheck disable=SC2086
  kill $desktop_pids 2>/dev/null
  wait $desktop_pids 2>/dev/null
  return 0
}
