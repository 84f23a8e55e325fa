# Sourced: the clipboard as Linux programs read it as text, for the player at
# the desktop (while Wine runs) and for the harness (once Wine has ended):
# the X side's CLIPBOARD selection with xclip, then, where the desktop has
# one, the Wayland side's clipboard with wl-paste. Needs
# clipboard_sides, "X" or "X Wayland".

# Bytes as the suite prints them: printable ASCII as it is, every other
# byte as \xNN.
escaped() { LC_ALL=C perl -pe 's/([^\x20-\x7e])/sprintf("\\x%02X", ord $1)/ge'; }

# Reads one side into the file <text>: returns 0 when it holds text, 1 when
# it holds none (the reader's words in <text>.said), 2 when the reader
# could not ask (its words in <text>.said).
#   clipboard_read X|Wayland <text>
clipboard_read() {
  local side=$1 text=$2 nothing reader
  if [ "$side" = X ]; then
    nothing='target [A-Z0-9_]+ not available' reader=(xclip -o -selection clipboard)
  else
    nothing='Nothing is copied|No selection|No suitable type' reader=(wl-paste --no-newline)
  fi
  if timeout 5 "${reader[@]}" >"$text" 2>"$text.error" && [ -s "$text" ]; then return 0; fi
  local said
  said=$(tr '\n' ' ' <"$text.error" | sed 's/ $//')
  if [ -z "$said" ] || grep -qE "$nothing" "$text.error"; then
    printf '%s' "${reader[0]}: ${said:-an empty text}" >"$text.said"
    return 1
  fi
  printf '%s' "${reader[0]} could not read the clipboard: $said" >"$text.said"
  return 2
}

# Each side must hold exactly the bytes of the file <want>, or, with
# --nothing, nothing. Prints what each side held, a line each; on the first
# side that does not, returns 1 with clipboards_fault set to what it held
# against what it should.
#   clipboards_check <when> <want file>|--nothing
clipboards_check() {
  local when=$1 want=$2 side text held status
  text=$(mktemp /tmp/launcher-clipboard.XXXXXX)
  clipboards_fault=""
  for side in $clipboard_sides; do
    status=0
    clipboard_read "$side" "$text" || status=$?
    case "$status" in
      0) held="\"$(escaped <"$text")\"" ;;
      1) held="nothing ($(cat "$text.said"))" ;;
      *) clipboards_fault="$side clipboard $when: $(cat "$text.said")"; break ;;
    esac
    echo "$side clipboard $when: $held"
    if [ "$want" = --nothing ]; then
      [ "$status" = 1 ] && continue
      clipboards_fault="$side clipboard $when: $held, not nothing"
    else
      [ "$status" = 0 ] && cmp -s "$text" "$want" && continue
      clipboards_fault="$side clipboard $when: $held, not \"$(escaped <"$want")\""
    fi
    break
  done
  rm -f "$text" "$text.error" "$text.said"
  [ -z "$clipboards_fault" ]
}
