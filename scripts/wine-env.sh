# Sourced: sets up 64-bit Wine for the launcher in a private prefix, made on
# first use, speaking code page 936. Needs WINEPREFIX set by the caller.
export WINEARCH=win64
export WINELOADER=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=zh_CN.UTF-8
# Either would stand over LANG and give Wine another code page (Python
# sets LC_CTYPE=C.UTF-8 for its children where it starts in the C locale).
unset LC_ALL LC_CTYPE
# What starts a Windows program: Wine's 64-bit loader, or wine64.sh, which
# starts it with the kernel's address randomisation off, where the loader is
# a fixed-address executable (Wine 8's; wine64.sh says why). An ELF file's
# type is the byte at offset 16: 2 is a fixed-address executable, 3 a
# position-independent one (Wine 10's). Where the system refuses to change a
# process's personality (a container's default seccomp filter does), the
# loader runs as it is rather than not at all.
export WINE64=/usr/lib/wine/wine64
if [ "$(od -An -tu1 -j16 -N1 "$WINE64" | tr -d ' ')" = 2 ] && setarch -R true 2>/dev/null; then
  WINE64="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine64.sh"
fi

# Makes the prefix (WoW64, with C:\windows\syswow64, where 32-bit Wine is
# installed): Chinese text drawn with an installed CJK font, and a just-in-time
# debugger that does not exist, named in the registry's 64-bit view and in
# the 32-bit view that 32-bit processes read, so that an unhandled failure
# meets the system's filter as on a Windows without a debugger.
launcher_settings() {
  cat <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Debugger"="no-such-debugger.exe %ld %ld"
"Auto"="1"

[HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Debugger"="no-such-debugger.exe %ld %ld"
"Auto"="1"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"MS Shell Dlg"="WenQuanYi Micro Hei"
"MS Shell Dlg 2"="WenQuanYi Micro Hei"
"SimSun"="WenQuanYi Micro Hei"
"Tahoma"="WenQuanYi Micro Hei"
REG
}

# Each function below that waits takes its bounds as arguments, in
# seconds: the end-to-end suite's from tests/e2e/bounds.py, the run
# command's and the benchmark's their own.

# A prefix set up by an older checkout, with other settings, is set up again.
# On failure returns 1 and sets wine_fault to one line that names the step
# that failed and the display.
#   wine_prefix_setup <wineboot> <regedit> <Wine's end> <wineserver>
wine_prefix_setup() {
  local boot_seconds=$1 regedit_seconds=$2 end_seconds=$3 server_seconds=$4
  local reg="$WINEPREFIX/launcher-settings.reg"
  if [ -f "$WINEPREFIX/.launcher-ready" ] && [ "$(cat "$reg" 2>/dev/null)" = "$(launcher_settings)" ]; then
    return 0
  fi
  local started
  started=$(date +%s)
  mkdir -p "$WINEPREFIX"
  rm -f "$WINEPREFIX/.launcher-ready"
  wine_fault=""
  # Bounded: a prefix whose set-up spins (32-bit Wine under a slow emulator)
  # fails the suite instead of holding it.
  local status=0
  timeout "$boot_seconds" "$WINE64" wineboot -i >/dev/null 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    wine_fault="wineboot -i ended with $status$([ "$status" = 124 ] && echo " (its $boot_seconds s were up)")"
    wine_fault="$wine_fault in $WINEPREFIX on display ${DISPLAY:-none}"
    return 1
  fi
  launcher_settings >"$reg"
  timeout "$regedit_seconds" "$WINE64" regedit /S "$(winepath_w "$reg")" >/dev/null 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    wine_fault="regedit could not write the prefix's settings (it ended with $status$([ "$status" = 124 ] && echo ", its $regedit_seconds s up")) in $WINEPREFIX"
    return 1
  fi
  wine_wait_end "$end_seconds" "$server_seconds" || return 1
  touch "$WINEPREFIX/.launcher-ready"
  echo "Wine prefix set up in $(( $(date +%s) - started )) s"
}

# Sets what winecfg's display settings set: the dpi (屏幕分辨率), whether
# the window manager manages and decorates Wine's windows (Y, as players
# have it on a desktop) or not (N: on a bare X server, with no window
# manager, boxes then come and go at once), and no virtual desktop (a
# screen before may have had one); and Wine's graphics driver: x11 (through
# the X display) or wayland (Wine's own Wayland driver), as a player names
# it under HKCU\Software\Wine\Drivers. Wine reads them when its server and
# desktop start: both are ended here, so the processes started after it get
# them.
#   wine_set_screen <dpi> <Y|N> <x11|wayland> <regedit> <wineserver>
wine_set_screen() {
  wine_registry "$1 dpi, Managed=$2, the $3 driver and no virtual desktop" "$4" "$5" <<REG
[HKEY_CURRENT_USER\Control Panel\Desktop]
"LogPixels"=dword:$(printf %08x "$1")

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="$2"
"Decorated"="$2"

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Graphics"="$3"

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"=-
REG
}

# Has every Windows program of the prefix run inside Wine's virtual desktop
# of the given size, as winecfg's "emulate a virtual desktop" (虚拟桌面)
# sets it: the desktop named Default, and its size.
#   wine_set_virtual_desktop <width>x<height> <regedit> <wineserver>
wine_set_virtual_desktop() {
  wine_registry "a virtual desktop of $1" "$2" "$3" <<REG
[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="$1"
REG
}

# Writes the registry entries given on standard input (the body of a
# REGEDIT4 file) into the prefix, then ends Wine, so that the programs
# started after it read them. On failure returns 1 with wine_fault set.
#   wine_registry <what they set, for the fault> <regedit> <wineserver>
wine_registry() {
  local reg="$WINEPREFIX/settings-now.reg"
  { printf 'REGEDIT4\n\n'; cat; } >"$reg"
  timeout "$2" "$WINE64" regedit /S "$(winepath_w "$reg")" >/dev/null 2>&1 || {
    wine_fault="regedit could not set $1 in $WINEPREFIX in $2 s"
    return 1
  }
  wine_end "$3"
}

# Ends every Windows program and Wine's server now, and waits, bounded, for
# them to be gone: wineserver -k, then twice that for them to go. On
# failure returns 1 with wine_fault set.
#   wine_end <wineserver>
wine_end() {
  timeout "$1" "$WINESERVER" -k 2>/dev/null
  wine_wait_end $(( 2 * $1 )) "$1"
}

# Waits at most the given seconds for Wine to end by itself: no Windows
# program left and its server gone. When the time runs out, sets wine_fault
# to one line naming what had not ended, on which display, and how long it
# waited; ends them (wineserver -k, then -w, each within its own bound);
# and returns 1.
#   wine_wait_end <seconds> <wineserver>
wine_wait_end() {
  local seconds=$1
  timeout "$seconds" "$WINESERVER" -w && return 0
  wine_fault="Wine did not end on display ${DISPLAY:-(none)} in $seconds s: still running: $(wine_programs)"
  timeout "$2" "$WINESERVER" -k 2>/dev/null
  timeout "$2" "$WINESERVER" -w
  return 1
}

# The programs of this prefix still running, by name: each Windows program
# as Wine names its process (the file name of its Windows path), the
# programs of C:\windows and Wine's server after the others.
wine_programs() {
  local environ pid path programs="" own=""
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/} pid=${pid%/environ}
    tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    path=$(tr '\0' '\n' 2>/dev/null <"/proc/$pid/cmdline" | head -n 1)
    # The shells and X programs beside Wine inherit the prefix's name too.
    case "$path" in
      [Cc]:\\[Ww][Ii][Nn][Dd][Oo][Ww][Ss]\\* | */wineserver*) own="$own${own:+, }${path##*[\\/]}" ;;
      *.exe | *.EXE) programs="$programs${programs:+, }${path##*[\\/]}" ;;
    esac
  done
  [ -n "$own" ] && own=" (and Wine's own: $own)"
  echo "${programs:-no program of its own}$own"
}

# Unix path to Windows path inside the prefix.
winepath_w() { printf 'Z:%s' "$(realpath "$1" | tr / '\\')"; }
