#!/usr/bin/env bash
# Runs the end-to-end roads on the real launcher, the 32-bit release exe or
# the 64-bit build, under Wine on virtual screens, in a private prefix made
# for this run and removed after it: every road of the bare setting on a
# 1024x768 screen, a few again on an 800x600 one; where Wine scales the
# screen for a program without DPI awareness (Wine 10 and later), the scaled
# roads at 120 and 144 dpi; last, the desktop roads on 1920x1080 desktops as
# Linux players have them (tests/e2e/desktop.sh): openbox with a 40-pixel
# panel, the same with a clipboard manager and with Wine's virtual desktop,
# and, under the Debian 13 root's Wine, GNOME and KDE Plasma on Wayland and
# GNOME with two monitors. Each screen is run by screen.sh,
# which gives each road its one verdict line; the roads are the driver's
# table (scenarios.cpp). The driver and stand-ins are 64-bit. Leaves no
# Wine, qemu or X process behind, whether the roads pass or not.
#   run.sh [--wine10] [--bits 32|64] [--launcher <exe>] [--tools <folder>] [<road or setting>...]
# --wine10     under the Wine of the Debian 13 root (scripts/debian13-root.sh),
#              made first if it is not there, instead of the host's
# --bits       the release exe (32, the default) or the 64-bit build, as the
#              checkout's build/ holds them, built first
# --launcher   that exe instead, with the driver and stand-ins from --tools
#              (default: build/win64)
# A road (GnomeAbsent) or a setting (bare, scaled, openbox,
# clipboard-manager, virtual-desktop, gnome, plasma, two-monitors,
# two-monitors-smaller-primary) runs just those roads, with the same lines
# as the whole suite; a name that is neither, or whose screen this Wine
# does not have, fails at once.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
usage="usage: run.sh [--wine10] [--bits 32|64] [--launcher <exe>] [--tools <folder>] [<road or setting>...]"
wine=host bits="" launcher="" tools="" choices=()
while [ $# -gt 0 ]; do
  case "$1" in
    --wine10) wine=debian13 ;;
    --in-debian13-root) wine=inside ;;
    --bits | --launcher | --tools)
      [ $# -ge 2 ] || { echo "FAIL run.sh: the option $1 has no value"; echo "$usage"; exit 2; }
      case "$1" in --bits) bits=$2 ;; --launcher) launcher=$2 ;; --tools) tools=$2 ;; esac
      shift
      ;;
    -*) echo "FAIL run.sh: no option is called $1"; echo "$usage"; exit 2 ;;
    *) choices+=("$1") ;;
  esac
  shift
done
case "$bits" in
  "" | 32 | 64) ;;
  *) echo "FAIL run.sh: --bits $bits: the builds are 32 and 64"; exit 2 ;;
esac
if [ -z "$launcher" ]; then
  # The checkout's own builds, made first; outside the root, which has no
  # compilers.
  if [ "$wine" != inside ]; then
    bash "$root/scripts/build-windows.sh" || { echo "FAIL the builds could not be made"; exit 1; }
  fi
  launcher=$root/build/win${bits:-32}/launcher.exe
fi
tools=${tools:-$root/build/win64}
if [ "$wine" = debian13 ]; then
  # The paths stay valid inside: the root sees this checkout where it is.
  bash "$root/scripts/install-deps.sh" wine10 || {
    echo "FAIL the Wine 10 suite cannot run: the Debian 13 root cannot be made or entered (see above)"
    exit 1
  }
  exec bash "$root/scripts/debian13-root.sh" run bash "$root/tests/e2e/run.sh" \
    --in-debian13-root --launcher "$launcher" --tools "$tools" ${bits:+--bits "$bits"} "${choices[@]}"
fi
for file in "$launcher" "$tools/e2e_driver.exe" "$tools/stand_in_game.exe" "$tools/stand_in_debugger.exe"; do
  [ -f "$file" ] || { echo "FAIL $file is missing (the win64 preset builds the tools)"; exit 1; }
done
launcher=$(realpath "$launcher") tools=$(realpath "$tools")
started=$(date +%s)

# PE32 or PE32+, from the optional header's magic.
pe_at=$(od -An -tu4 -j60 -N4 "$launcher" | tr -d ' ')
magic=$(od -An -tx2 -j$((pe_at + 24)) -N2 "$launcher" | tr -d ' ')
case "$magic" in
  010b) image_bits=32 groups=(wine wine32) ;;
  020b) image_bits=64 groups=(wine) ;;
  *) echo "FAIL $launcher is not a PE image (optional header magic '$magic')"; exit 1 ;;
esac
if [ -n "$bits" ] && [ "$bits" != "$image_bits" ]; then
  echo "FAIL --bits $bits, but $launcher is the $image_bits-bit build"
  exit 2
fi
bits=$image_bits
# The Debian 13 root was checked whole before it was entered.
if [ "$wine" = host ]; then
  bash "$root/scripts/install-deps.sh" "${groups[@]}" || {
    echo "FAIL the $bits-bit suite cannot run: what it needs is missing (see above)"
    exit 1
  }
fi
version=$(/usr/lib/wine/wine64 --version)
echo "== $version: $bits-bit launcher $launcher"
major=$(printf %s "${version#wine-}" | cut -d. -f1)

export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/launcher-e2e.XXXXXX)
cleanup() {
  /usr/lib/wine/wineserver64 -k 2>/dev/null
  timeout 20 /usr/lib/wine/wineserver64 -w 2>/dev/null ||
    echo "FAIL Wine did not end in 20 s after the suite"
  # An X server still there (its screen's time ran out) is asked to end
  # first, so that it removes its lock file and socket; then made to.
  local server="-auth $WINEPREFIX/" waited=0
  while pgrep -f -- "$server" >/dev/null && [ "$waited" -lt 50 ]; do
    pkill -TERM -f -- "$server"
    sleep 0.1
    waited=$((waited + 1))
  done
  pkill -KILL -f -- "$server" 2>/dev/null && echo "FAIL an X server of the suite did not end in 5 s"
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

bin="$WINEPREFIX/drive_c/e2e/bin"
mkdir -p "$bin"
cp "$launcher" "$bin/launcher.exe"
cp "$tools/e2e_driver.exe" "$bin/driver.exe"
cp "$tools/stand_in_game.exe" "$bin/game.exe"
cp "$tools/stand_in_debugger.exe" "$bin/debugger.exe"

# The suite's screens, each with its size, dpi, setting, the Wines that have
# it (any; 10 for Wine 10 and later, which scale the screen for a program
# without DPI awareness; root for the Debian 13 root's Wayland desktops),
# and its roads: every road of its setting in the driver's table, or the
# ones named.
screens=(
  "1024x768 96 bare any"
  "800x600 96 bare any Absent PresentAndYes ClipboardHeldElsewhere"
  "1024x768 120 scaled 10"
  "1920x1080 144 scaled 10"
  "1920x1080 96 openbox any"
  "1920x1080 96 clipboard-manager any"
  "1920x1080 96 virtual-desktop any"
  "1920x1080 96 gnome root"
  "1920x1080 96 plasma root"
  "1920x1080 96 two-monitors root"
  "1280x1024 96 two-monitors-smaller-primary root"
)

# What the screen is, for its heading.
heading() {
  local size=$1 dpi=$2 setting=$3 version
  case "$setting" in
    bare | scaled) echo "$size at $dpi dpi" ;;
    openbox) echo "$size desktop at $dpi dpi: openbox, a 40-pixel tint2 panel at the bottom" ;;
    clipboard-manager) echo "the same desktop with a clipboard manager, xfce4-clipman" ;;
    virtual-desktop) echo "the same desktop with Wine's virtual desktop of 1600x900 (winecfg's setting)" ;;
    gnome)
      version=$(gnome-shell --version 2>/dev/null | sed 's/^GNOME Shell //')
      echo "GNOME Shell${version:+ $version} on Wayland, headless, $size at $dpi dpi"
      ;;
    plasma)
      version=$(dpkg-query -W -f='${Version}' plasma-workspace 2>/dev/null | sed -E 's/^[0-9]+://; s/-.*//')
      echo "KDE Plasma${version:+ $version} on Wayland, KWin's $size virtual screen at $dpi dpi"
      ;;
    two-monitors)
      version=$(gnome-shell --version 2>/dev/null | sed 's/^GNOME Shell //')
      echo "GNOME Shell${version:+ $version} on Wayland, headless, two monitors: 1920x1080, the primary, and 1280x1024 to its right, at $dpi dpi"
      ;;
    two-monitors-smaller-primary) echo "the same two monitors, the smaller one, 1280x1024, made the primary" ;;
  esac
}

# Whether this Wine has screens of the given kind; if not, why not.
has_screens() {
  case "$1" in
    any) return 0 ;;
    10) [ "$major" -ge 10 ] && return 0
        why="$version gives a program without DPI awareness real pixels at any dpi" ;;
    root) [ "$wine" = inside ] && return 0
          why="the Wayland desktops are the Debian 13 root's, beside its Wine 10 (--wine10)" ;;
  esac
  return 1
}

# The prefix, on a screen of its own, and the driver's table of roads:
# "<road> <setting>" a line each.
table=$WINEPREFIX/roads.txt
timeout -k 10 700 bash "$root/scripts/virtual-screen.sh" 1024x768 "$WINEPREFIX/Xauthority-prefix" \
  bash "$root/tests/e2e/prefix.sh" "$root" "$bits" "$table"
case $? in
  0) ;;
  124 | 137) echo "FAIL time ran out: the prefix was not made in 700 s"; exit 1 ;;
  *) [ -s "$table" ] || echo "FAIL the prefix's screen could not be started (see above)"; exit 1 ;;
esac

# The roads a screen runs: every road of its setting, or its own list; of
# these, with choices given, the ones chosen by name or by setting.
roads_of() {
  local setting=$1 road
  shift
  if [ $# -eq 0 ]; then set -- $(awk -v s="$setting" '$2 == s { print $1 }' "$table"); fi
  for road in "$@"; do
    [ ${#choices[@]} -eq 0 ] || printf '%s\n' "${choices[@]}" | grep -qxF -e "$road" -e "$setting" ||
      continue
    echo "$road"
  done
}

# Every choice names a road or a setting this Wine has a screen for; every
# road of the table runs on some screen.
refused=0
for choice in "${choices[@]}"; do
  why=""
  setting=$(awk -v r="$choice" '$1 == r { print $2 }' "$table")
  grep -qE "^[^ ]+ [^ ]+ $choice " <<<"$(printf '%s\n' "${screens[@]}")" && setting=$choice
  if [ -z "$setting" ]; then
    echo "FAIL no road or setting is called $choice"
    refused=1
    continue
  fi
  found=0
  for screen in "${screens[@]}"; do
    read -r size dpi on wines listed <<<"$screen"
    [ "$on" = "$setting" ] && has_screens "$wines" && [ -n "$(roads_of "$on" $listed)" ] && found=1
  done
  if [ "$found" = 1 ]; then continue; fi
  if [ "$choice" = "$setting" ]; then
    echo "FAIL the $setting setting has no screen here: ${why:-no screen of the suite has it}"
  else
    echo "FAIL $choice runs on the $setting setting, which has no screen here:" \
      "${why:-no screen of the suite has it}"
  fi
  refused=1
done
while read -r road setting; do
  printf '%s\n' "${screens[@]}" | grep -qE "^[^ ]+ [^ ]+ $setting " ||
    { echo "FAIL the road $road runs on the $setting setting, which no screen of run.sh has"; refused=1; }
done <"$table"
[ "$refused" = 0 ] || exit 1

. "$root/tests/e2e/verdicts.sh"
status=0 number=0
for screen in "${screens[@]}"; do
  read -r size dpi setting wines listed <<<"$screen"
  number=$((number + 1))
  roads=($(roads_of "$setting" $listed))
  # A choice of roads runs only the screens that have one of them.
  [ ${#choices[@]} -gt 0 ] && [ ${#roads[@]} -eq 0 ] && continue
  if ! has_screens "$wines"; then
    echo "== $(heading "$size" "$dpi" "$setting"): not on this Wine: $why"
    continue
  fi
  echo "== $(heading "$size" "$dpi" "$setting")"
  verdict_file=$WINEPREFIX/verdicts-$number.txt
  # A Wayland desktop brings its own X display (Xwayland) for Wine.
  display=(bash "$root/scripts/virtual-screen.sh" "$size" "$WINEPREFIX/Xauthority-$number")
  case "$setting" in gnome | plasma | two-monitors*) display=(env -u DISPLAY -u XAUTHORITY) ;; esac
  # The screen's own waits are bounded far below this; it only guards them.
  timeout -k 10 900 "${display[@]}" \
    bash "$root/tests/e2e/screen.sh" "$root" "$bits" "$size" "$dpi" "$setting" "$verdict_file" \
    "${roads[@]}"
  screen_status=$?
  [ "$screen_status" = 0 ] || status=1
  if [ "$screen_status" = 124 ] || [ "$screen_status" = 137 ]; then
    echo "FAIL time ran out: the $setting screen $size at $dpi dpi did not end in 900 s"
    verdict_not_run "time ran out on its screen" "${roads[@]}"
  elif [ ! -e "$verdict_file" ]; then
    echo "FAIL the virtual screen $size (Xvfb) could not be started"
    verdict_not_run "its screen could not be started" "${roads[@]}"
  else
    verdict_not_run "its screen ended before it" "${roads[@]}"
  fi
done
echo "== $bits-bit suite under $version: $(verdict_counts "$WINEPREFIX"/verdicts-*.txt)," \
  "$(( $(date +%s) - started )) s"
exit "$status"
