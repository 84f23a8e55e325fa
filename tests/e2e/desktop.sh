# Sourced: the Linux desktops players have, each a setting of the suite with
# its start, its stop, the free area it gives and what becomes of copied text
# on it:
#   openbox            openbox as the window manager and a 40-pixel tint2
#                      panel along the bottom edge, which reserves its height,
#                      on the virtual screen: the free area (_NET_WORKAREA) is
#                      the screen less the panel
#   clipboard-manager  the same, with Debian's xfce4-clipman running
#   gnome              GNOME Shell on Wayland, headless, on a 1920x1080
#                      virtual monitor: Wine reaches it through Xwayland,
#                      which GNOME starts
#   plasma             KDE Plasma on Wayland: KWin on a 1920x1080 virtual
#                      screen with Xwayland, and Plasma's shell with its
#                      default panel
# The Wayland desktops need a system bus of their own; the Debian 13 root
# gives each command an empty /run for it (scripts/debian13-root.sh). Start a desktop after the
# Wine prefix is made: a prefix made under a window manager may hang in its
# set-up.

# Starts the desktop of the given kind, with its settings and logs under the
# given folder, and waits, bounded, until it is ready: the window manager has
# taken the screen, the free area leaves the panel out, the clipboard manager
# is up. Sets desktop_pids and the desktop's facts, for the driver and for
# the read after Wine has ended:
#   desktop_x_free_area     _NET_WORKAREA as "<width>x<height> at <x>,<y>", or none
#   desktop_work_area       the work area Wine gives a program
#   desktop_after_wine      kept or gone: the copied text once Wine itself has
#                           ended (while Wine runs, its desktop process serves it)
#   desktop_wayland         yes where a Wayland program reads the clipboard too
#   desktop_key_focus       active where a box to be answered with a key must be
#                           the active window first; pointer where the desktop
#                           names no active window (headless GNOME): the key
#                           goes to the box under the pointer
# On failure returns 1 and sets desktop_fault to one line that names the
# program that failed and the display.
#   desktop_start <kind> <folder>
desktop_start() {
  local kind=$1 folder=$2
  desktop_fault="" desktop_pids=""
  mkdir -p "$folder"
  case "$kind" in
    openbox) openbox_start 40 "$folder" || return 1 ;;
    clipboard-manager)
      openbox_start 40 "$folder" || return 1
      clipboard_manager_start "$folder" || return 1
      ;;
    gnome) gnome_start "$folder" || return 1 ;;
    plasma) plasma_start "$folder" || return 1 ;;
    *) desktop_fault="no desktop called $kind"; return 1 ;;
  esac
}

# Starts a program of the desktop in the background, in English whatever the
# locale (its words go into the suite's failure line), its log in the
# folder. Sets desktop_started to its process id.
#   desktop_program <folder> <log name> <command>...
desktop_program() {
  local folder=$1 log=$2
  shift 2
  LC_ALL=C.UTF-8 HOME=$folder "$@" >"$folder/$log.log" 2>&1 &
  desktop_started=$!
  desktop_pids="$desktop_pids $desktop_started"
}

# A program's log under the folder, on one line.
desktop_log() {
  local words
  words=$(tr -s '\n' ' ' <"$2/$1.log" 2>/dev/null | sed 's/ $//')
  echo "${words:-it said nothing}"
}

# Whether the program is still running; if not, sets desktop_fault.
#   desktop_alive <pid> <name> <folder>
desktop_alive() {
  kill -0 "$1" 2>/dev/null && return 0
  desktop_fault="$2 ended on display $DISPLAY: $(desktop_log "$2" "$3")"
  return 1
}

# openbox and a tint2 panel of the given height at the bottom.
openbox_start() {
  local panel=$1 folder=$2 screen width height want waited=0 wm panel_pid
  cat >"$folder/tint2rc" <<TINT2
panel_items = T
panel_size = 100% $panel
panel_position = bottom center horizontal
panel_layer = top
strut_policy = follow_size
autohide = 0
wm_menu = 0
TINT2
  desktop_program "$folder" openbox openbox --sm-disable
  wm=$desktop_started
  desktop_program "$folder" tint2 tint2 -c "$folder/tint2rc"
  panel_pid=$desktop_started
  if ! screen=$(xdpyinfo 2>"$folder/xdpyinfo.log" |
                sed -nE 's/^ *dimensions: +([0-9]+x[0-9]+) pixels.*/\1/p') || [ -z "$screen" ]; then
    desktop_fault="xdpyinfo could not read the screen of display $DISPLAY: $(desktop_log xdpyinfo "$folder")"
    return 1
  fi
  width=${screen%x*} height=$((${screen#*x} - panel))
  want=", $height"
  until xprop -root _NET_WORKAREA 2>/dev/null | grep -qE "^_NET_WORKAREA\(CARDINAL\) = [0-9]+, [0-9]+, [0-9]+$want(,|$)"; do
    # A program that could not open the display has ended already.
    desktop_alive "$wm" openbox "$folder" && desktop_alive "$panel_pid" tint2 "$folder" || return 1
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
  desktop_x_free_area="${width}x$height at 0,0" desktop_work_area="${width}x$height at 0,0"
  # An X selection lives as long as the program that owns it: Wine's desktop
  # process, which ends with Wine.
  desktop_after_wine=gone desktop_wayland=no desktop_key_focus=active
}

# xfce4-clipman, which takes the clipboard over when its owner goes, so that
# the copied text outlives Wine.
clipboard_manager_start() {
  local folder=$1 waited=0 manager
  # Its settings (xfconf) are reached over the session bus.
  desktop_session_bus_start "$folder" || return 1
  desktop_program "$folder" xfce4-clipman xfce4-clipman
  manager=$desktop_started
  until xdotool search --classname xfce4-clipman >/dev/null 2>&1; do
    desktop_alive "$manager" xfce4-clipman "$folder" || return 1
    if [ "$waited" -ge 100 ]; then
      desktop_fault="xfce4-clipman made no window on display $DISPLAY in 10 s"
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  desktop_after_wine=kept
}

# The message buses of a desktop session: the system bus (at its fixed place
# under /run), which the Wayland desktops need, and the session bus, each a
# dbus-daemon of the desktop's own. The session bus's sets
# DBUS_SESSION_BUS_ADDRESS.
desktop_system_bus_start() {
  local started
  if ! started=$(dbus-daemon --system --fork --nopidfile --print-pid 2>&1); then
    desktop_fault="dbus-daemon could not start the system bus: $started"
    return 1
  fi
  desktop_pids="$desktop_pids $started"
}
desktop_session_bus_start() {
  local folder=$1 started
  if ! started=$(dbus-daemon --session --fork --nopidfile --print-pid --print-address=3 \
                 3>"$folder/session-bus" 2>&1); then
    desktop_fault="dbus-daemon could not start a session bus: $started"
    return 1
  fi
  desktop_pids="$desktop_pids $started"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$folder/session-bus")
  export DBUS_SESSION_BUS_ADDRESS
}

# Waits, bounded, for the Wayland compositor that logs to <log> to name its
# X display for X programs (Xwayland) and its Wayland display, then for its
# Xwayland authorization file in the runtime directory. Sets DISPLAY,
# XAUTHORITY and WAYLAND_DISPLAY.
#   xwayland_wait <pid> <name> <folder> <X display pattern> <Wayland display pattern>
xwayland_wait() {
  local pid=$1 name=$2 folder=$3 x_pattern=$4 wayland_pattern=$5 waited=0 x="" wayland="" auth
  while [ -z "$x" ] || [ -z "$wayland" ]; do
    desktop_alive "$pid" "$name" "$folder" || return 1
    if [ "$waited" -ge 300 ]; then
      desktop_fault="$name named no X display for Xwayland in 30 s: $(desktop_log "$name" "$folder" | tail -c 300)"
      return 1
    fi
    x=$(sed -nE "s/.*$x_pattern.*/\1/p" "$folder/$name.log" | head -n 1)
    wayland=$(sed -nE "s/.*$wayland_pattern.*/\1/p" "$folder/$name.log" | head -n 1)
    sleep 0.1
    waited=$((waited + 1))
  done
  auth=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* "$XDG_RUNTIME_DIR"/xauth_* 2>/dev/null | head -n 1)
  export DISPLAY=$x WAYLAND_DISPLAY=$wayland XAUTHORITY=${auth:-/dev/null}
}

# Waits, bounded, until the X side's free area is the one given, as the
# desktop's panels leave it: "<x>, <y>, <width>, <height>".
#   x_free_area_wait <pid> <name> <folder> <numbers>
x_free_area_wait() {
  local pid=$1 name=$2 folder=$3 numbers=$4 waited=0
  until xprop -root _NET_WORKAREA 2>/dev/null | grep -qE "^_NET_WORKAREA\(CARDINAL\) = $numbers(,|$)"; do
    desktop_alive "$pid" "$name" "$folder" || return 1
    if [ "$waited" -ge 300 ]; then
      desktop_fault="the free area of display $DISPLAY did not become $numbers in 30 s: $(xprop -root _NET_WORKAREA 2>&1)"
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
}

# GNOME Shell as a headless Wayland compositor with one 1920x1080 virtual
# monitor. Its top bar takes 32 pixels at the top; it keeps the copied text
# itself, so that it outlives Wine.
gnome_start() {
  local folder=$1 shell
  export XDG_RUNTIME_DIR=$folder/runtime
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 0700 "$XDG_RUNTIME_DIR"
  desktop_system_bus_start && desktop_session_bus_start "$folder" || return 1
  desktop_program "$folder" gnome-shell gnome-shell --headless --wayland --virtual-monitor 1920x1080
  shell=$desktop_started
  xwayland_wait "$shell" gnome-shell "$folder" "Using public X11 display (:[0-9]+)" \
    "Using Wayland display name '([^']+)'" || return 1
  x_free_area_wait "$shell" gnome-shell "$folder" "0, 32, 1920, 1048" || return 1
  desktop_x_free_area="1920x1048 at 0,32" desktop_work_area="1920x1048 at 0,32"
  desktop_after_wine=kept desktop_wayland=no desktop_key_focus=pointer
}

# The panels as Plasma's shell has them, "<location> <height>" each, from
# its scripting interface; empty until the shell has loaded its layout.
plasma_panels() {
  gdbus call --session --dest org.kde.plasmashell --object-path /PlasmaShell \
    --method org.kde.PlasmaShell.evaluateScript \
    'var p = panels(), out = []; for (var i = 0; i < p.length; i++) out.push(p[i].location + " " + p[i].height); print(out.join(";"));' \
    2>/dev/null | sed -nE "s/^\('(.*)',\)$/\1/p"
}

# KWin as a Wayland compositor on a 1920x1080 virtual screen with Xwayland,
# and Plasma's shell (with the activity manager it needs) started inside it.
# Its panel is Plasma's own: the X side has no free area, and Wine's work
# area is the whole screen. Its clipboard keeps no copy of an X program's
# text: it goes with Wine.
plasma_start() {
  local folder=$1 kwin waited=0 panels=""
  export XDG_RUNTIME_DIR=$folder/runtime
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 0700 "$XDG_RUNTIME_DIR"
  desktop_system_bus_start && desktop_session_bus_start "$folder" || return 1
  # KWin starts the shell with the displays it made in its environment,
  # which the shell writes down first.
  desktop_program "$folder" kwin_wayland kwin_wayland --virtual --xwayland --width 1920 --height 1080 \
    "sh -c 'env >$folder/session.env.partial && mv $folder/session.env.partial $folder/session.env;
      /usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd >$folder/kactivitymanagerd.log 2>&1 &
      exec plasmashell >$folder/plasmashell.log 2>&1'"
  kwin=$desktop_started
  until [ -f "$folder/session.env" ] && [ -n "$panels" ]; do
    desktop_alive "$kwin" kwin_wayland "$folder" || return 1
    if [ "$waited" -ge 600 ]; then
      desktop_fault="Plasma's shell showed no panel in 60 s: $(desktop_log plasmashell "$folder" | tail -c 300)"
      return 1
    fi
    if [ -f "$folder/session.env" ] && [ -z "${DISPLAY:-}" ]; then
      DISPLAY=$(sed -n 's/^DISPLAY=//p' "$folder/session.env")
      WAYLAND_DISPLAY=$(sed -n 's/^WAYLAND_DISPLAY=//p' "$folder/session.env")
      export DISPLAY WAYLAND_DISPLAY
    fi
    [ -n "${DISPLAY:-}" ] && panels=$(plasma_panels)
    sleep 0.1
    waited=$((waited + 1))
  done
  echo "desktop: Plasma's panels (location, height): $panels; X side's free area:" \
    "$(xprop -root _NET_WORKAREA 2>&1)"
  desktop_x_free_area=none desktop_work_area="1920x1080 at 0,0"
  desktop_after_wine=gone desktop_wayland=yes desktop_key_focus=active
}

desktop_stop() {
  # shellcheck disable=SC2086
  kill $desktop_pids 2>/dev/null
  wait $desktop_pids 2>/dev/null
  return 0
}
