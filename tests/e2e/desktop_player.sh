#!/usr/bin/env bash
# The player at the Linux desktop, beside Wine: carries out the driver's
# requests with Linux programs, as a person at that desktop would, until it
# is ended or its time is up. The driver writes request-<n>.txt in the
# shared folder, n counting from 1; the answer is answer-<n>.txt, whose
# first line is "ok", "none" (there is nothing to read) or what went wrong,
# and the rest what was read.
#   read-clipboard          the X CLIPBOARD selection as text (xclip)
#   read-wayland-clipboard  the Wayland clipboard as text (wl-paste)
#   press-return <xid>      Return pressed on the keyboard through the X
#                           server (xdotool) on X window xid, framed by the
#                           window manager, once it is the active window; on
#                           a desktop that names no active window
#                           (DESKTOP_KEY_FOCUS=pointer), with the pointer
#                           resting on it; answers how
#   free-area               the desktop's free area, _NET_WORKAREA's first
#                           four numbers, as "<width>x<height> at <x>,<y>", or
#                           "none" where the desktop gives none
# First it opens the display once, and writes ready.txt: "ok", or what went
# wrong, which ends it.
#   desktop_player.sh <shared folder> <seconds>
# Once, for the harness: carries out one request and prints its answer.
#   desktop_player.sh --once <request>
set -uo pipefail

# Seconds the box may take to get the focus after it comes up.
focus_seconds=5

# Writes a file in the shared folder whole under its name: beside it first,
# then renamed.
write_whole() {
  cat >"$folder/$1.partial"
  mv "$folder/$1.partial" "$folder/$1"
}
answer() {
  if [ "$folder" = --once ]; then cat; else write_whole "answer-$n.txt"; fi
}

# What a clipboard reader printed, or the words with which it said there is
# nothing to read, or else its fault: reads with the given command, which
# names its program first.
read_with() {
  local nothing=$1 text=$scratch/clipboard-$n
  shift
  if timeout 5 "$@" >"$text" 2>"$text.error" && [ -s "$text" ]; then
    { echo ok; cat "$text"; } | answer
  elif [ ! -s "$text.error" ] || grep -qE "$nothing" "$text.error"; then
    local said
    said=$(tr '\n' ' ' <"$text.error" | sed 's/ $//')
    { echo none; printf '%s' "$1: ${said:-an empty text}"; } | answer
  else
    echo "$1 could not read the clipboard: $(tr '\n' ' ' <"$text.error")" | answer
  fi
}

read_clipboard() { read_with 'target [A-Z0-9_]+ not available' xclip -o -selection clipboard; }
read_wayland_clipboard() { read_with 'Nothing is copied|No selection|No suitable type' wl-paste --no-newline; }

press_return() {
  local box=$1 active="" waited=0 frame
  # A window the window manager manages has its frame's extents set on it.
  frame=$(xprop -id "$box" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p')
  if [ -z "$frame" ]; then
    echo "the box (X window $box) has no frame of the window manager's (no _NET_FRAME_EXTENTS):" \
      "Wine does not let the window manager manage it" | answer
    return
  fi
  if [ "${DESKTOP_KEY_FOCUS:-active}" = pointer ]; then
    # Where the desktop names no active window, a key goes to the window
    # under the pointer; if it names one now, this desktop has changed.
    if active=$(xdotool getactivewindow 2>/dev/null); then
      echo "the desktop names an active window ($active), which this desktop did not: press keys" \
        "only on the active window here" | answer
    elif xdotool mousemove --window "$box" 20 20 && xdotool key Return; then
      printf 'ok\nthe desktop names no active window; the pointer rested on the box' | answer
    else
      echo "xdotool could not move the pointer or press Return" | answer
    fi
    return
  fi
  while [ "$waited" -lt $((focus_seconds * 10)) ]; do
    active=$(xdotool getactivewindow 2>/dev/null)
    [ "$active" = "$box" ] && break
    sleep 0.1
    waited=$((waited + 1))
  done
  if [ "$active" != "$box" ]; then
    echo "the box (X window $box) did not get the keyboard focus in $focus_seconds s:" \
      "the active window is ${active:-none}" | answer
  elif xdotool key Return; then
    printf 'ok\nthe box had the keyboard focus' | answer
  else
    echo "xdotool could not press Return" | answer
  fi
}

free_area() {
  local said numbers
  if ! said=$(xprop -root _NET_WORKAREA 2>&1); then
    echo "xprop could not read the root window: $said" | answer
    return
  fi
  numbers=$(sed -n 's/^_NET_WORKAREA(CARDINAL) = //p' <<<"$said" | tr -d ,)
  if [ -z "$numbers" ]; then
    printf 'ok\nnone' | answer
    return
  fi
  read -r x y width height _ <<<"$numbers"
  printf 'ok\n%sx%s at %s,%s' "$width" "$height" "$x" "$y" | answer
}

carry_out() {
  local verb argument
  read -r verb argument <<<"$1"
  case "$verb" in
    read-clipboard) read_clipboard ;;
    read-wayland-clipboard) read_wayland_clipboard ;;
    press-return) press_return "$argument" ;;
    free-area) free_area ;;
    *) echo "no such request: $verb" | answer ;;
  esac
}

folder=$1
scratch=$(mktemp -d /tmp/launcher-player.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
if [ "$folder" = --once ]; then
  n=once
  carry_out "$2"
  exit 0
fi
seconds=$2

# The tool that presses keys reads the screen's size: the display answers.
if ! error=$(xdotool getdisplaygeometry 2>&1 >/dev/null); then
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
  carry_out "$(head -n 1 "$request")"
  n=$((n + 1))
done
