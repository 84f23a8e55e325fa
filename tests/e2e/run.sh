#!/usr/bin/env bash
# Runs the end-to-end scenarios on the real launcher, the 32-bit release exe
# or the 64-bit build, under Wine on a virtual screen, in a private prefix
# made for this run and removed after it: every scenario on a bare 1024x768
# screen, then a few on an 800x600 one; where Wine scales the screen for a
# program without DPI awareness (Wine 10 and later), the scaled roads at 120
# and 144 dpi too; last, the desktop roads on 1920x1080 desktops as Linux
# players have them (tests/e2e/desktop.sh): openbox with a 40-pixel panel,
# the same with a clipboard manager, and, under the Debian 13 root's Wine,
# GNOME and KDE Plasma on Wayland. The driver and stand-ins are 64-bit.
# Leaves no Wine, qemu or X process behind, whether the scenarios pass or
# not.
#   run.sh [--wine10] <launcher.exe> <driver.exe> <stand-in game.exe> <stand-in debugger.exe>
# --wine10 runs them under the Wine of the Debian 13 root
# (scripts/debian13-root.sh) instead of the host's.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
wine=host
case "${1:-}" in
  --wine10) wine=debian13; shift ;;
  --in-debian13-root) wine=inside; shift ;;
esac
if [ "$wine" = debian13 ]; then
  # The paths stay valid inside: the root sees this checkout where it is.
  bash "$root/scripts/install-deps.sh" wine10 || {
    echo "FAIL the Wine 10 suite cannot run: the Debian 13 root cannot be made or entered (see above)"
    exit 1
  }
  exec bash "$root/scripts/debian13-root.sh" run bash "$root/tests/e2e/run.sh" \
    --in-debian13-root "$@"
fi
for file in "$@"; do
  [ -f "$file" ] || { echo "FAIL $file is missing (the win64 preset builds the tools)"; exit 1; }
done
launcher=$(realpath "$1") driver=$(realpath "$2") game=$(realpath "$3") debugger=$(realpath "$4")
started=$(date +%s)

# PE32 or PE32+, from the optional header's magic.
pe_at=$(od -An -tu4 -j60 -N4 "$launcher" | tr -d ' ')
magic=$(od -An -tx2 -j$((pe_at + 24)) -N2 "$launcher" | tr -d ' ')
case "$magic" in
  010b) bits=32 groups=(wine wine32) ;;
  020b) bits=64 groups=(wine) ;;
  *) echo "FAIL $launcher is not a PE image (optional header magic '$magic')"; exit 1 ;;
esac
# The Debian 13 root was checked whole before it was entered.
if [ "$wine" = host ]; then
  bash "$root/scripts/install-deps.sh" "${groups[@]}" || {
    echo "FAIL the $bits-bit suite cannot run: what it needs is missing (see above)"
    exit 1
  }
fi
version=$(/usr/lib/wine/wine64 --version)
echo "== $version: $bits-bit launcher $launcher"

export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/launcher-e2e.XXXXXX)
cleanup() {
  /usr/lib/wine/wineserver64 -k 2>/dev/null
  timeout 20 /usr/lib/wine/wineserver64 -w 2>/dev/null
  # An X server still there (its screen's time ran out) is asked to end
  # first, so that it removes its lock file and socket; then made to.
  local server="-auth $WINEPREFIX/" waited=0
  while pgrep -f -- "$server" >/dev/null && [ "$waited" -lt 50 ]; do
    pkill -TERM -f -- "$server"
    sleep 0.1
    waited=$((waited + 1))
  done
  pkill -KILL -f -- "$server" 2>/dev/null
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

bin="$WINEPREFIX/drive_c/e2e/bin"
mkdir -p "$bin"
cp "$launcher" "$bin/launcher.exe"
cp "$driver" "$bin/driver.exe"
cp "$game" "$bin/game.exe"
cp "$debugger" "$bin/debugger.exe"

# One screen at one dpi, bare or a desktop of tests/e2e/desktop.sh, on a
# virtual X screen of its own (scripts/virtual-screen.sh), run by
# tests/e2e/screen.sh, which says what it does. A screen that did not come
# up says so. The outer timeout only guards the guard.
#   on_screen <width>x<height> <dpi> <setting> [driver options]
on_screen() {
  local size=$1 dpi=$2 setting=$3 status
  shift 3
  local up="$WINEPREFIX/screen-$size-$dpi-$setting-up"
  local display=(bash "$root/scripts/virtual-screen.sh" "$size" "$WINEPREFIX/Xauthority-$size-$setting")
  # A Wayland desktop brings its own X display (Xwayland) for Wine.
  case "$setting" in gnome | plasma) display=(env -u DISPLAY -u XAUTHORITY) ;; esac
  timeout -k 10 900 "${display[@]}" \
    bash "$root/tests/e2e/screen.sh" "$root" "$bits" "$size" "$dpi" "$setting" "$up" "$@"
  status=$?
  if [ "$status" -ne 0 ] && [ ! -e "$up" ]; then
    echo "FAIL the virtual screen $size (Xvfb) could not be started, or its time ran out first"
  fi
  return "$status"
}

status=0
echo "== 1024x768 at 96 dpi"
on_screen 1024x768 96 bare || status=1
echo "== 800x600 at 96 dpi"
on_screen 800x600 96 bare --scenario Absent --scenario PresentAndYes \
  --scenario ClipboardHeldElsewhere || status=1
# Wine 8 gives a program without DPI awareness the screen in real pixels at
# any dpi; from Wine 10 on it scales them, as Windows does.
if [ "${version#wine-}" != "$version" ] && [ "$(printf %s "${version#wine-}" | cut -d. -f1)" -ge 10 ]; then
  for screen in 1024x768:120 1920x1080:144; do
    echo "== ${screen%:*} at ${screen#*:} dpi"
    on_screen "${screen%:*}" "${screen#*:}" bare --scenario ScaledAbsent \
      --scenario ScaledPresentAndYes || status=1
  done
else
  echo "== scaled screens: not on $version, which gives a program without DPI awareness real pixels at any dpi"
fi
echo "== 1920x1080 desktop at 96 dpi: openbox, a 40-pixel tint2 panel at the bottom"
on_screen 1920x1080 96 openbox --scenario DesktopAbsent --scenario DesktopPresentAndYes || status=1
echo "== the same desktop with a clipboard manager, xfce4-clipman"
on_screen 1920x1080 96 clipboard-manager --scenario ClipboardManagerAbsent || status=1
# The Wayland desktops are Debian 13's, in its root, beside its Wine.
if [ "$wine" = inside ]; then
  echo "== GNOME Shell $(gnome-shell --version 2>/dev/null | sed 's/^GNOME Shell //') on Wayland, headless, 1920x1080 at 96 dpi"
  on_screen 1920x1080 96 gnome --scenario GnomeAbsent --scenario GnomePresentAndYes || status=1
  echo "== KDE Plasma $(dpkg-query -W -f='${Version}' plasma-workspace 2>/dev/null | sed -E 's/^[0-9]+://; s/-.*//') on Wayland, KWin's 1920x1080 virtual screen at 96 dpi"
  on_screen 1920x1080 96 plasma --scenario PlasmaAbsent --scenario PlasmaPresentAndYes || status=1
fi
echo "== $bits-bit suite took $(( $(date +%s) - started )) s"
exit "$status"
