# Sourced: the Linux desktops players have, each a setting of the suite with
# its start, its stop, the free areas it gives and what becomes of copied
# text on it:
#   openbox            openbox as the window manager and a 40-pixel tint2
#                      panel along the bottom edge, which reserves its height,
#                      on the virtual screen: the free area (_NET_WORKAREA) is
#                      the screen less the panel
#   clipboard-manager  the same, with Debian's xfce4-clipman running
#   virtual-desktop    the openbox desktop, and Wine's own virtual desktop of
#                      1600x900 on it, as winecfg sets it: every Windows
#                      program runs inside that one window
#   gnome              GNOME Shell on Wayland, headless, on a 1920x1080
#                      virtual monitor: Wine reaches it through Xwayland,
#                      which GNOME starts
#   plasma             KDE Plasma on Wayland: KWin on a 1920x1080 virtual
#                      screen with Xwayland, and Plasma's shell with its
#                      default panel
#   two-monitors       GNOME as above, on two virtual monitors side by side:
#                      1920x1080, the primary one, and 1280x1024 to its right
#   two-monitors-smaller-primary
#                      the same two, with the smaller one made the primary
#                      one, as GNOME's display settings make it
# The Wayland desktops need a system bus of their own; the Debian 13 root
# gives each command an empty /run for it (scripts/debian13-root.sh). Start
# a desktop after the Wine prefix is made: a prefix made under a window
# manager may hang in its set-up.

# Starts the desktop of the given kind, with its settings and logs under the
# given folder, and waits, bounded, until it is ready: the window manager has
# taken the screen, the X side's free area is the desktop's, whole (or there
# is none where the desktop gives none), the clipboard manager is up. Prints
# the free area. Sets the desktop's facts, for the player and the driver and
# for the read after Wine has ended:
#   desktop_wine_screen  the screen Wine gives a program, "<width>x<height>":
#                        the X screen's, or the virtual desktop's
#   desktop_work_area    the work area Wine gives a program
#   desktop_after_wine   kept or gone: the copied text once Wine itself has
#                        ended (while Wine runs, its desktop process serves it)
#   desktop_clipboards   the sides a Linux program reads the clipboard on:
#                        "X", or "X Wayland" where a Wayland program reads it
#                        too (wl-paste)
#   desktop_key_focus    active where a box to be answered with a key must be
#                        the active window first; pointer where the desktop
#                        names no active window (headless GNOME): the key goes
#                        to the box under the pointer; wine-desktop inside
#                        Wine's virtual desktop, whose one window must be the
#                        active one
# On failure returns 1 and sets desktop_fault to one line that names the
# program that failed and the display. desktop_stop ends what it started.
#   desktop_start <kind> <folder>
desktop_start() {
  local kind=$1
  desktop_folder=$2 desktop_fault="" desktop_pids="" desktop_programs=""
  mkdir -p "$desktop_folder"
  case "$kind" in
    openbox) openbox_start 40 ;;
    clipboard-manager) openbox_start 40 && clipboard_manager_start ;;
    virtual-desktop) openbox_start 40 && wine_virtual_desktop_start 1600x900 ;;
    gnome) gnome_start 0 1920x1080 ;;
    plasma) plasma_start ;;
    two-monitors) gnome_start 0 1920x1080 1280x1024 ;;
    two-monitors-smaller-primary) gnome_start 1 1920x1080 1280x1024 ;;
    *) desktop_fault="no desktop called $kind"; return 1 ;;
  esac || return 1
  # The free area is checked here, once and whole: only the Linux side sees it.
  desktop_wait 10 x_free_area_is_the_desktops || return 1
  echo "desktop: free area on the X side $x_free_area ($(timeout 5 xprop -root _NET_WORKAREA 2>&1))"
  # The X screen as xrandr gives its monitors, where it is there to ask.
  if command -v xrandr >/dev/null; then
    echo "desktop: monitors on the X side: $(timeout 5 xrandr --listmonitors 2>&1 | tr -s ' \n' ' ')"
  fi
}

# Ends every program the desktop started: asked first, then made to, within
# a bound; names, on one line, each that had not ended by then.
desktop_stop() {
  local pid left waited=0
  # shellcheck disable=SC2086
  kill $desktop_pids 2>/dev/null
  while [ "$waited" -lt 100 ]; do
    left=""
    for pid in $desktop_pids; do kill -0 "$pid" 2>/dev/null && left="$left $pid"; done
    [ -z "$left" ] && return 0
    left=${left# }
    sleep 0.1
    waited=$((waited + 1))
  done
  echo "FAIL the desktop did not end on display ${DISPLAY:-(none)} in 10 s: still running:" \
    "$(ps -o comm= -p "${left// /,}" 2>/dev/null | tr '\n' ' ')"
  # shellcheck disable=SC2086
  kill -KILL $left 2>/dev/null
  return 1
}

# Starts a program of the desktop in the background, in English whatever the
# locale (its words go into the suite's failure line), its log in the
# desktop's folder under its name.
#   desktop_program <name> <command>...
desktop_program() {
  local name=$1
  shift
  LC_ALL=C.UTF-8 HOME=$desktop_folder "$@" >"$desktop_folder/$name.log" 2>&1 &
  desktop_pids="$desktop_pids $!"
  desktop_programs="$desktop_programs $!:$name"
}

# A program's log, on one line.
desktop_log() {
  local words
  words=$(tr -s '\n' ' ' <"$desktop_folder/$1.log" 2>/dev/null | sed 's/ $//')
  echo "${words:-it said nothing}"
}

# Waits, bounded, until the check succeeds, while every program the desktop
# started still runs (one that could not open the display has ended
# already). On failure returns 1 with desktop_fault set: the program that
# ended and its words, or, when the time is up, what the check says with
# --why.
#   desktop_wait <seconds> <check>
desktop_wait() {
  local seconds=$1 check=$2 program end=$((SECONDS + $1))
  until "$check"; do
    for program in $desktop_programs; do
      kill -0 "${program%%:*}" 2>/dev/null && continue
      desktop_fault="${program#*:} ended on display ${DISPLAY:-(none yet)}: $(desktop_log "${program#*:}")"
      return 1
    done
    if [ "$SECONDS" -ge "$end" ]; then
      desktop_fault="$("$check" --why) in $seconds s"
      return 1
    fi
    sleep 0.1
  done
}

# The X side's free area, _NET_WORKAREA's first four numbers, as
# "<width>x<height> at <x>,<y>", or "none" where the desktop gives none:
# sets x_free_area. Returns 1, with what xprop said, when it cannot read it.
x_free_area_read() {
  local said numbers x y width height
  if ! said=$(timeout 5 xprop -root _NET_WORKAREA 2>&1); then
    x_free_area="unreadable (xprop: $(tr '\n' ' ' <<<"$said"))"
    return 1
  fi
  numbers=$(sed -n 's/^_NET_WORKAREA(CARDINAL) = //p' <<<"$said" | tr -d ,)
  if [ -z "$numbers" ]; then
    x_free_area=none
    return 0
  fi
  read -r x y width height _ <<<"$numbers"
  x_free_area="${width}x$height at $x,$y"
}

# Whether the X side's free area is desktop_x_free_area; with --why, what it
# is instead.
x_free_area_is_the_desktops() {
  if [ "${1:-}" = --why ]; then
    x_free_area_read
    echo "the free area of display $DISPLAY is $x_free_area on the X side, not $desktop_x_free_area"
    return
  fi
  x_free_area_read && [ "$x_free_area" = "$desktop_x_free_area" ]
}

# openbox and a tint2 panel of the given height at the bottom, with a task
# bar and a system tray, as players' panels have: a program that shows an
# icon there (xfce4-clipman) ends when no tray takes it within a minute.
openbox_start() {
  local panel=$1 screen width height
  cat >"$desktop_folder/tint2rc" <<TINT2
panel_items = TS
panel_size = 100% $panel
panel_position = bottom center horizontal
panel_layer = top
strut_policy = follow_size
autohide = 0
wm_menu = 0
TINT2
  desktop_program openbox openbox --sm-disable
  desktop_program tint2 tint2 -c "$desktop_folder/tint2rc"
  if ! screen=$(timeout 5 xdpyinfo 2>"$desktop_folder/xdpyinfo.log" |
                sed -nE 's/^ *dimensions: +([0-9]+x[0-9]+) pixels.*/\1/p') || [ -z "$screen" ]; then
    desktop_fault="xdpyinfo could not read the screen of display $DISPLAY: $(desktop_log xdpyinfo)"
    return 1
  fi
  width=${screen%x*} height=$((${screen#*x} - panel))
  desktop_wait 10 openbox_ready || return 1
  desktop_x_free_area="${width}x$height at 0,0" desktop_work_area="${width}x$height at 0,0"
  desktop_wine_screen=$screen
  # An X selection lives as long as the program that owns it: Wine's desktop
  # process, which ends with Wine.
  desktop_after_wine=gone desktop_clipboards=X desktop_key_focus=active
}

# Whether openbox has taken the screen: it names itself on the root then.
openbox_ready() {
  [ "${1:-}" = --why ] && { echo "openbox did not take display $DISPLAY as its window manager"; return; }
  timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Wine's virtual desktop of the given size on the desktop started, set in
# the prefix as winecfg sets it: every Windows program runs inside its one X
# window, "Default - Wine desktop", which the window manager frames, and is
# told that size as its screen. Named Default, it shows no taskbar of
# Wine's (on Wine 8 a desktop named "shell" does), so its work area is the
# whole of it.
#   wine_virtual_desktop_start <width>x<height>
wine_virtual_desktop_start() {
  local size=$1
  wine_set_virtual_desktop "$size" || { desktop_fault=$wine_fault; return 1; }
  desktop_wine_screen=$size desktop_work_area="$size at 0,0" desktop_key_focus=wine-desktop
}

# xfce4-clipman, which takes the clipboard over when its owner goes, so that
# the copied text outlives Wine. Its settings (xfconf) are reached over the
# session bus.
clipboard_manager_start() {
  desktop_bus_start session || return 1
  desktop_program xfce4-clipman xfce4-clipman
  desktop_wait 10 clipboard_manager_ready || return 1
  desktop_after_wine=kept
}

# Whether the clipboard manager is up: it has made its window. It keeps only
# what is copied after it starts.
clipboard_manager_ready() {
  [ "${1:-}" = --why ] && { echo "xfce4-clipman made no window on display $DISPLAY"; return; }
  timeout 5 xdotool search --classname xfce4-clipman >/dev/null 2>&1
}

# A message bus of the desktop session, a dbus-daemon of the desktop's own:
# the system bus (at its fixed place under /run), which the Wayland desktops
# need, or the session bus, whose address it sets in
# DBUS_SESSION_BUS_ADDRESS.
#   desktop_bus_start system|session
desktop_bus_start() {
  local bus=$1 started
  if ! started=$(timeout 10 dbus-daemon "--$bus" --fork --nopidfile --print-pid --print-address=3 \
                 3>"$desktop_folder/$bus-bus" 2>&1); then
    desktop_fault="dbus-daemon could not start the $bus bus in 10 s: $started"
    return 1
  fi
  desktop_pids="$desktop_pids $started"
  if [ "$bus" = session ]; then
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$desktop_folder/session-bus")
    export DBUS_SESSION_BUS_ADDRESS
  fi
}

# A Wayland desktop's session: a runtime directory of its own, and both
# buses.
wayland_session_start() {
  export XDG_RUNTIME_DIR=$desktop_folder/runtime
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 0700 "$XDG_RUNTIME_DIR"
  desktop_bus_start system && desktop_bus_start session
}

# GNOME Shell as a headless Wayland compositor with the given virtual
# monitors, side by side from the left, the one numbered first (counting
# from 0) the primary one. Its top bar takes 32 pixels at the top of the
# primary monitor; the X side's free area is the box around every monitor
# less the bar, Wine's work area the primary monitor less the bar. It keeps
# the copied text itself, so that it outlives Wine.
#   gnome_start <primary> <width>x<height>...
gnome_start() {
  local monitor monitors=() width=0 tallest=0 primary
  gnome_primary=$1
  shift
  gnome_monitors=("$@")
  primary=${gnome_monitors[$gnome_primary]}
  for monitor in "$@"; do
    monitors+=(--virtual-monitor "$monitor")
    width=$((width + ${monitor%x*}))
    [ "${monitor#*x}" -gt "$tallest" ] && tallest=${monitor#*x}
  done
  wayland_session_start || return 1
  desktop_program gnome-shell gnome-shell --headless --wayland "${monitors[@]}"
  desktop_wait 30 gnome_displays_named || return 1
  export DISPLAY WAYLAND_DISPLAY
  XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)
  export XAUTHORITY=${XAUTHORITY:-/dev/null}
  # GNOME sets the free area once its top bar is up, which takes a while;
  # then its display configuration can be changed.
  desktop_x_free_area="${width}x$((tallest - 32)) at 0,32"
  desktop_wait 30 x_free_area_is_the_desktops || return 1
  if [ "$gnome_primary" != 0 ]; then
    gnome_make_primary || return 1
    desktop_wait 10 gnome_primary_is_set || return 1
  fi
  desktop_work_area="${primary%x*}x$((${primary#*x} - 32)) at 0,32" desktop_wine_screen=$primary
  desktop_after_wine=kept desktop_clipboards=X desktop_key_focus=pointer
  # Once its display configuration has been changed, headless GNOME gives a
  # new window the keyboard focus and names it the active one.
  [ "$gnome_primary" = 0 ] || desktop_key_focus=active
}

# Makes monitor gnome_primary GNOME's primary one, as its display settings
# do, through mutter's display configuration (for this session only), the
# monitors kept where they are.
gnome_make_primary() {
  local call=(gdbus call --session --dest org.gnome.Mutter.DisplayConfig
              --object-path /org/gnome/Mutter/DisplayConfig --method)
  local serial said layout="" x=0 number=0 monitor
  serial=$(timeout 10 "${call[@]}" org.gnome.Mutter.DisplayConfig.GetCurrentState 2>&1 |
           sed -nE 's/^\(uint32 ([0-9]+),.*/\1/p')
  for monitor in "${gnome_monitors[@]}"; do
    layout="$layout${layout:+, }($x, 0, 1.0, uint32 0, $([ "$number" = "$gnome_primary" ] && echo true || echo false),"
    layout="$layout [('Meta-$number', '$monitor@60.000', @a{sv} {})])"
    x=$((x + ${monitor%x*})) number=$((number + 1))
  done
  if [ -z "$serial" ] || ! said=$(timeout 10 "${call[@]}" org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig \
                                   "$serial" 1 "[$layout]" "@a{sv} {}" 2>&1); then
    desktop_fault="GNOME did not make monitor Meta-$gnome_primary the primary one: ${said:-no display configuration to change}"
    return 1
  fi
}

# Whether the X side names monitor gnome_primary the primary one.
gnome_primary_is_set() {
  [ "${1:-}" = --why ] && {
    echo "the X side does not name Meta-$gnome_primary the primary monitor ($(timeout 5 xrandr --listmonitors 2>&1 | tr -s ' \n' ' '))"
    return
  }
  timeout 5 xrandr --listmonitors 2>/dev/null | grep -qE "^ *[0-9]+: \+\*Meta-$gnome_primary "
}

# Whether GNOME has named its X display for X programs (Xwayland) and its
# Wayland display; sets DISPLAY and WAYLAND_DISPLAY.
gnome_displays_named() {
  [ "${1:-}" = --why ] && { echo "gnome-shell named no X display for Xwayland"; return; }
  local log=$desktop_folder/gnome-shell.log
  DISPLAY=$(sed -nE 's/.*Using public X11 display (:[0-9]+).*/\1/p' "$log" | head -n 1)
  WAYLAND_DISPLAY=$(sed -nE "s/.*Using Wayland display name '([^']+)'.*/\1/p" "$log" | head -n 1)
  [ -n "$DISPLAY" ] && [ -n "$WAYLAND_DISPLAY" ]
}

# KWin as a Wayland compositor on a 1920x1080 virtual screen with Xwayland,
# and Plasma's shell (with the activity manager it needs) started inside it.
# Its panel is Plasma's own: the X side has no free area, and Wine's work
# area is the whole screen. It keeps no copy of an X program's text: the
# text goes with Wine.
plasma_start() {
  local folder=$desktop_folder panels=""
  wayland_session_start || return 1
  # KWin starts the shell with the displays it made in its environment,
  # which the shell writes down first.
  desktop_program kwin_wayland kwin_wayland --virtual --xwayland --width 1920 --height 1080 \
    "sh -c 'env >$folder/session.env.partial && mv $folder/session.env.partial $folder/session.env;
      /usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd >$folder/kactivitymanagerd.log 2>&1 &
      echo \$\$ >$folder/plasmashell.pid; exec plasmashell >$folder/plasmashell.log 2>&1'"
  desktop_wait 60 plasma_panel_shown || return 1
  echo "desktop: Plasma's panels (location, height): $panels"
  desktop_x_free_area=none desktop_work_area="1920x1080 at 0,0" desktop_wine_screen=1920x1080
  desktop_after_wine=gone desktop_clipboards="X Wayland" desktop_key_focus=active
}

# Whether Plasma's shell shows its panels, as its scripting interface gives
# them ("<location> <height>" each); sets panels, and DISPLAY and
# WAYLAND_DISPLAY from the session's environment.
plasma_panel_shown() {
  if [ "${1:-}" = --why ]; then
    echo "Plasma's shell showed no panel ($(desktop_log plasmashell | tail -c 300))"
    return
  fi
  [ -f "$desktop_folder/session.env" ] || return 1
  # KWin started the shell: from now on it is watched as the others are.
  if [ -s "$desktop_folder/plasmashell.pid" ] && [ "${desktop_programs#*:plasmashell}" = "$desktop_programs" ]; then
    desktop_programs="$desktop_programs $(cat "$desktop_folder/plasmashell.pid"):plasmashell"
  fi
  if [ -z "${DISPLAY:-}" ]; then
    DISPLAY=$(sed -n 's/^DISPLAY=//p' "$desktop_folder/session.env")
    WAYLAND_DISPLAY=$(sed -n 's/^WAYLAND_DISPLAY=//p' "$desktop_folder/session.env")
    export DISPLAY WAYLAND_DISPLAY
  fi
  panels=$(timeout 10 gdbus call --session --dest org.kde.plasmashell --object-path /PlasmaShell \
    --method org.kde.PlasmaShell.evaluateScript \
    'var p = panels(), out = []; for (var i = 0; i < p.length; i++) out.push(p[i].location + " " + p[i].height); print(out.join(";"));' \
    2>/dev/null | sed -nE "s/^\('(.*)',\)$/\1/p")
  [ -n "$panels" ]
}
