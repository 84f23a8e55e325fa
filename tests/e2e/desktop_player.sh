#!/usr/bin/env bash
# The player at the Linux desktop, on the X side beside Wine: carries out the
# driver's requests with Linux programs, as a person at that desktop would,
# until it is ended or its time is up. The driver writes request-<n>.txt in
# the shared folder, n counting from 1; the answer is answer-<n>.txt, whose
# first line is "ok" or what went wrong, and the rest what was read.
#   read-clipboard       the X CLIPBOARD selection as text (xclip)
#   press-return <xid>   Return pressed on the keyboard through the X server
#                        (xdotool), once X window xid, framed by the window
#                        manager, has the keyboard focus
#   free-area            the desktop's free area, _NET_WORKAREA's first four
#                        numbers, as "<width>x<height> at <x>,<y>"
# First it opens the display once, and writes ready.txt: "ok", or what went
# wrong, which ends it.
#   desktop_player.sh <shared folder> <seconds>
set -uo pipefail
folder=$1 seconds=$2

# Seconds the box may take to get the focus after it comes up.
focus_seconds=5

# Writes a file in the shared folder whole under its name: beside it first,
# then renamed.
write_whole() {
  cat >"$folder/$1.partial"
  mv "$folder/$1.partial" "$folder/$1"
}
answer() { write_whole "answer-$n.txt"; }

read_clipboard() {
  local text=$folder/clipboard-$n
  if timeout 5 xclip -o -selection clipboard >"$text" 2>"$text.error"; then
    { echo ok; cat "$text"; } | answer
  else
    echo "xclip read no text: $(tr '\n' ' ' <"$text.error")" | answer
  fi
}

press_return() {
  local box=$1 active="" waited=0
  while [ "$waited" -lt $((focus_seconds * 10)) ]; do
    active=$(xdotool getactivewindow 2>/dev/null)
    [ "$active" = "$box" ] && break
    sleep 0.1
    waited=$((waited + 1))
  done
  # A window the window manager manages has its frame's extents set on it.
  local frame
  frame=$(xprop -id "$box" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p')
  if [ -z "$frame" ]; then
    echo "the box (X window $box) has no frame of the window manager's (no _NET_FRAME_EXTENTS):" \
      "Wine does not let the window manager manage it" | answer
  elif [ "$active" != "$box" ]; then
    echo "the box (X window $box) did not get the keyboard focus in $focus_seconds s:" \
      "the active window is ${active:-none}" | answer
  elif xdotool key Return; then
    echo ok | answer
  else
    echo "xdotool could not press Return" | answer
  fi
}

free_area() {
  local numbers
  numbers=$(xprop -root _NET_WORKAREA 2>&1 | sed -n 's/^_NET_WORKAREA(CARDINAL) = //p' | tr -d ,)
  if [ -z "$numbers" ]; then
    echo "the desktop gives no _NET_WORKAREA" | answer
    return
  fi
  read -r x y width height _ <<<"$numbers"
  printf 'ok\n%sx%s at %s,%s' "$width" "$height" "$x" "$y" | answer
}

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
  read -r verb argument <"$request"
  case "$verb" in
    read-clipboard) read_clipboard ;;
    press-return) press_return "$argument" ;;
    free-area) free_area ;;
    *) echo "no such request: $verb" | answer ;;
  esac
  n=$((n + 1))
done
