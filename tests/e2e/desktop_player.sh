#!/usr/bin/env bash
# The player at the Linux desktop, beside Wine: carries out the driver's
# requests with Linux programs, as a person at that desktop would, until it
# is ended or its time is up. The driver writes request-<n>.txt in the
# shared folder, n counting from 1: the request on its first line, then the
# text the clipboard must hold. The answer is answer-<n>.txt: "ok" or the
# fault on its first line, then what the player saw, a line each.
#   check-clipboards <when>       the clipboard as Linux programs read it as
#                                 text (linux_clipboards.sh) must be the text
#   check-clipboards-left <when>  the same, and the text is what the road
#                                 leaves: kept as left.txt for the read once
#                                 Wine has ended
#   press-return <xid>|none       Return pressed on the keyboard through the
#                                 X server (xdotool) on X window xid, framed
#                                 by the window manager, once it is the
#                                 active window; on a desktop that names no
#                                 active window (DESKTOP_KEY_FOCUS=pointer),
#                                 with the pointer resting on it; inside
#                                 Wine's virtual desktop
#                                 (DESKTOP_KEY_FOCUS=wine-desktop), on Wine's
#                                 desktop window, once it is the active one
# First it opens the display once, and writes ready.txt: "ok", or what went
# wrong, which ends it.
#   desktop_player.sh <shared folder> <seconds>
# Environment: DESKTOP_CLIPBOARDS ("X" or "X Wayland"), DESKTOP_KEY_FOCUS
# (active, pointer or wine-desktop).
set -uo pipefail
folder=$1 seconds=$2
. "$(dirname "$0")/linux_clipboards.sh"
clipboard_sides=${DESKTOP_CLIPBOARDS:-X}

# Seconds the box may take to get the focus after it comes up.
focus_seconds=5

# Writes a file in the shared folder whole under its name: beside it first,
# then renamed.
write_whole() {
  cat >"$folder/$1.partial"
  mv "$folder/$1.partial" "$folder/$1"
}

# The answer: its first line, then what was seen.
answer() { { echo "$1"; cat; } | write_whole "answer-$n.txt"; }

press_return() {
  local box=$1 active="" waited=0 frame target
  if [ "${DESKTOP_KEY_FOCUS:-active}" = wine-desktop ]; then
    # Inside Wine's virtual desktop a box is a window within Wine's one
    # desktop window, which the window manager frames: a key pressed there
    # goes to the box that has Wine's focus within it.
    # It is explorer.exe's one shown window (named "Default - Wine desktop"
    # by Wine 8, "Wine 桌面" by Wine 10 in Chinese).
    box=$(timeout 5 xdotool search --onlyvisible --classname '^explorer\.exe$' 2>/dev/null | head -n 1)
    if [ -z "$box" ]; then
      answer "no window of Wine's virtual desktop (explorer.exe's) is shown" </dev/null
      return
    fi
    target="Wine's desktop window (X window $box, explorer.exe's, $(timeout 5 xdotool getwindowgeometry "$box" |
      sed -n 's/^ *Geometry: //p'))"
  elif [ "$box" = none ]; then
    answer "the box has no X window of its own" </dev/null
    return
  else
    target="the box (X window $box)"
  fi
  # A window the window manager manages has its frame's extents set on it.
  frame=$(timeout 5 xprop -id "$box" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p')
  if [ -z "$frame" ]; then
    answer "$target has no frame of the window manager's (no _NET_FRAME_EXTENTS): Wine does not let the window manager manage it" </dev/null
    return
  fi
  if [ "${DESKTOP_KEY_FOCUS:-active}" = pointer ]; then
    # Where the desktop names no active window, a key goes to the window
    # under the pointer; if it names one now, this desktop has changed.
    if active=$(timeout 5 xdotool getactivewindow 2>/dev/null); then
      answer "the desktop names an active window ($active), which this desktop did not: press keys only on the active window here" </dev/null
    elif timeout 5 xdotool mousemove --window "$box" 20 20 && timeout 5 xdotool key Return; then
      echo "Return pressed: the desktop names no active window; the pointer rested on $target" | answer ok
    else
      answer "xdotool could not move the pointer or press Return" </dev/null
    fi
    return
  fi
  while [ "$waited" -lt $((focus_seconds * 10)) ]; do
    active=$(timeout 5 xdotool getactivewindow 2>/dev/null)
    [ "$active" = "$box" ] && break
    sleep 0.1
    waited=$((waited + 1))
  done
  if [ "$active" != "$box" ]; then
    answer "$target did not get the keyboard focus in $focus_seconds s: the active window is ${active:-none}" </dev/null
  elif timeout 5 xdotool key Return; then
    echo "Return pressed: $target had the keyboard focus" | answer ok
  else
    answer "xdotool could not press Return" </dev/null
  fi
}

# Checks the clipboard against the text after the request's first line.
check_clipboards() {
  local when=$1 keep=$2 want=$scratch/want-$n seen=$scratch/seen-$n
  tail -n +2 "$request" >"$want"
  if clipboards_check "$when" "$want" >"$seen"; then
    [ "$keep" = keep ] && cp "$want" "$folder/left.txt"
    answer ok <"$seen"
  else
    answer "$clipboards_fault" <"$seen"
  fi
}

carry_out() {
  local verb argument
  read -r verb argument <"$request"
  case "$verb" in
    check-clipboards) check_clipboards "$argument" no ;;
    check-clipboards-left) check_clipboards "$argument" keep ;;
    press-return) press_return "$argument" ;;
    *) answer "no such request: $verb" </dev/null ;;
  esac
}

scratch=$(mktemp -d /tmp/launcher-player.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# The tool that presses keys reads the screen's size: the display answers.
if ! error=$(timeout 5 xdotool getdisplaygeometry 2>&1 >/dev/null); then
  echo "the player at the desktop (xdotool) could not open display $DISPLAY: $error" |
    tr '\n' ' ' | write_whole ready.txt
  exit 1
fi
echo ok | write_whole ready.txt

n=1
end=$((SECONDS + seconds))
while [ "$SECONDS" -lt "$end" ]; do
  request=$folder/request-$n.txt
  if [ ! -f "$request" ]; then
    sleep 0.05
    continue
  fi
  carry_out
  n=$((n + 1))
done
