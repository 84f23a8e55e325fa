#!/usr/bin/env bash
# The Debian 13 root that holds today's Wine (10) for the end-to-end suites:
# made once with debootstrap from Debian's packages at one fixed place
# outside any checkout, checked whole before each use, and entered with
# chroot in a private mount namespace, so that nothing it mounts outlives
# the command run inside it, pass or fail. Run as root.
#   debian13-root.sh ensure          make the root, or finish or remake one
#                                    that is not whole; says what is missing
#   debian13-root.sh run <command>   run command inside it, in the folder it
#                                    is typed in, with that folder and this
#                                    checkout mounted at their own paths and
#                                    its 32-bit programs run by its own
#                                    qemu-i386 where the kernel cannot run
#                                    them itself; PYTEST_ADDOPTS reaches it
#   debian13-root.sh wine-version    what its Wine says of its version
#   debian13-root.sh check <folder>... whether each folder may be mounted
#                                    inside: says why not, in one line
# The checkout and the folder a command is typed in may be anywhere (under
# /tmp, /var/tmp, /root, /home, /opt, /srv, ...) but where, mounted at
# their own path, they would hide the root's own system files (check).
# The end-to-end suite runs inside it as itself (pytest, with every choice
# passed as options: the root keeps no environment but PYTEST_ADDOPTS), on
# the exes the host built in this checkout; the test command's CTest
# project (tests/all) enters it so. A root made for an older package list,
# or missing a file the suites use, is finished or made again before it is
# used; without root, debootstrap or the packages, ensure says what is
# missing, and the Wine 10 suites fail while the others still run. Made
# here on 15 cores in about 250 s.
set -euo pipefail
checkout=$(cd "$(dirname "$0")/.." && pwd)
. "$checkout/scripts/quietly.sh"
. "$checkout/scripts/bounds.sh"

root=/var/lib/launcher-debian13
mirror=http://deb.debian.org/debian
# What the suites need inside: Wine 10 in both word sizes, a virtual X screen,
# a Chinese locale and font, the suite's runner (pytest, with its time
# limits), the tools the suite calls, the players' desktops
# (openbox with a panel and a clipboard manager; Xfce; GNOME Shell, also with
# Ubuntu's dock, and KDE Plasma on Wayland, with Xwayland and the message
# buses they need), the Linux
# tools that read the clipboard on either side, press keys and list the
# monitors, what speaks the compositors' own input and window lists where
# Wine runs on its Wayland driver (Python's GObject, for mutter's remote
# desktop over D-Bus; pywayland and KWin's protocols, for KWin's fake input
# and window management; Python's Xlib, to name whose window serves the X
# clipboard), and Debian 13's qemu-i386 (10.0), which makes a Wine 10 prefix
# in seconds where Debian 12's spins; it is installed first, alone, since
# the 32-bit programs that installing the rest may run need it.
emulator=qemu-user
packages=(wine wine64 wine32:i386 xvfb xauth locales fonts-wqy-microhei
          procps psmisc binutils openbox tint2 xclip xdotool x11-utils xfce4-clipman
          xfce4-session xfwm4 xfce4-panel xfce4-settings xfconf
          gnome-shell gnome-shell-extension-dashtodock kwin-wayland plasma-workspace
          plasma-desktop xwayland dbus
          libglib2.0-bin wl-clipboard x11-xserver-utils "$emulator" python3-pytest
          python3-pytest-timeout python3-gi python3-pywayland python3-cffi-backend
          plasma-wayland-protocols cinnamon cinnamon-session sway libxkbcommon-tools python3-xlib)
# What the suites run or load inside, from those packages: a root without
# one of them is not whole.
programs=(/usr/lib/wine/wine64 /usr/lib/wine/wineserver64 /usr/lib/wine/wine /usr/bin/xvfb-run
          /usr/bin/qemu-i386 /usr/bin/openbox /usr/bin/tint2 /usr/bin/xclip /usr/bin/xdotool
          /usr/bin/xprop /usr/bin/xfce4-clipman /usr/bin/xfce4-session /usr/bin/xfwm4
          /usr/bin/xfce4-panel /usr/bin/xfsettingsd /etc/xdg/xfce4/panel/default.xml
          /usr/bin/gnome-shell /usr/share/gnome-shell/extensions/dash-to-dock@micxgx.gmail.com
          /usr/bin/gsettings /usr/bin/kwin_wayland
          /usr/bin/plasmashell /usr/bin/Xwayland /usr/bin/dbus-daemon /usr/bin/gdbus
          /usr/bin/wl-paste /usr/bin/xrandr /usr/bin/python3
          /usr/lib/python3/dist-packages/pytest_timeout.py /usr/lib/python3/dist-packages/gi
          /usr/lib/python3/dist-packages/pywayland /usr/lib/python3/dist-packages/Xlib
          /usr/share/plasma-wayland-protocols/fake-input.xml /usr/bin/cinnamon
          /usr/bin/cinnamon-session /usr/bin/sway /usr/bin/swaymsg /usr/bin/xkbcli
          /usr/local/libexec/launcher-i386)
# Written last by ensure: the package list it was made with.
ready=$root/.launcher-root-ready
# Where the kernel runs no 32-bit program itself, install-deps.sh's
# binfmt_misc entry has qemu-i386 run them through this path, which the
# kernel looks up inside the root for the root's processes: here a link to
# the root's own emulator.
binfmt=/proc/sys/fs/binfmt_misc
interpreter=/usr/local/libexec/launcher-i386
# pytest's temporary folders for root (its default basetemp's parent), the
# host's own mounted at the same path inside.
tests_kept=/tmp/pytest-of-root

# Bounded: debootstrap, and installing what the suites need inside
# (tests/e2e/bounds.py holds them, with the root's step, to CI's time).
debootstrap_seconds=$(bound DEBOOTSTRAP_SECONDS)
install_seconds=$(bound ROOT_INSTALL_SECONDS)

fail() { echo "debian13-root.sh: $*" >&2; exit 1; }

# Whether the root is whole: made for this package list, and what the suites
# run is there.
is_whole() {
  [ "$(cat "$ready" 2>/dev/null)" = "${packages[*]}" ] || return 1
  local program
  for program in "${programs[@]}"; do
    [ -e "$root$program" ] || return 1
  done
  chroot "$root" locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'
}

# Why a folder may not be mounted at its own path inside the root, in one
# line, or nothing: it would hide the root's own system files there. The
# root's system folders and what lies in them (/usr, /etc, /proc, ...),
# its /var but /var/tmp, and its own /tmp (made afresh for each command,
# where its X servers keep their sockets) itself. Any other folder (one
# under /tmp or /var/tmp, /root, /home, /opt, /srv) lies where the root
# keeps nothing of its own.
hidden_by() {
  local top=${1#/}
  top=/${top%%/*}
  case "$1" in
    /var/tmp | /var/tmp/*) return 0 ;;
    /) top="files, all of them" ;;
    /tmp) top="/tmp, made afresh for each command, where its X servers keep their sockets" ;;
    /var | /var/* | /bin | /bin/* | /boot | /boot/* | /dev | /dev/* | /etc | /etc/* | \
      /lib | /lib/* | /lib32 | /lib32/* | /lib64 | /lib64/* | /libx32 | /libx32/* | \
      /proc | /proc/* | /run | /run/* | /sbin | /sbin/* | /sys | /sys/* | /usr | /usr/*)
      top="system files in $top" ;;
    *) return 0 ;;
  esac
  echo "$1 cannot be used with the Debian 13 root: mounted at its own path inside it, it" \
    "would hide the root's own $top; use a folder elsewhere (under /tmp, /var/tmp, /root," \
    "/home, /opt or /srv)"
}

# Says, in one line each, why a folder may not be mounted inside; fails
# when one may not.
check() {
  local folder said status=0
  for folder in "$@"; do
    said=$(hidden_by "$(realpath -m "$folder")")
    [ -z "$said" ] || { echo "debian13-root.sh: $said" >&2; status=1; }
  done
  return "$status"
}

# Runs a command inside the root in a private mount namespace, in the
# folder it was typed in (or enter_in), with /proc, /sys, /dev, a /tmp and a /run of its
# own (empty, in memory), then this checkout, that folder and pytest's
# folders mounted at their own paths for it alone: what a desktop's buses
# leave in /run goes with the command, and no trace of a login manager
# (systemd's seats) is there. The command runs in a process namespace of
# its own, as the child of its first process: when it ends, or this script
# is killed, every process it left (a desktop's helpers, a bus) is ended
# with it. With own_network set (every command but the install, which
# fetches packages), a network namespace of its own too, no interface up:
# the abstract socket names that X servers and session managers listen on
# (@/tmp/.X11-unix/X0, @/tmp/.ICE-unix/<pid>) belong to the network
# namespace, not to the mount's /tmp, and a process id is the same in every
# command's process namespace, so that two Xfce sessions at once both
# wanted @/tmp/.ICE-unix/105 ("Cannot establish any listening sockets").
enter() {
  local child workdir=${enter_in:-$(pwd)}
  check "$checkout" "$workdir" || exit 1
  mkdir -p -m 0700 "$tests_kept"
  unshare --mount --pid ${own_network:+--net} --fork --kill-child --propagation private bash -c '
    set -e
    root=$1 checkout=$2 workdir=$3 tests_kept=$4 own_network=$5
    shift 5
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mkdir -p "$root/dev/shm"
    # A /tmp of its own (in memory), as /run: an X server killed at the
    # stop of a screen leaves its lock file there, and, each command having
    # a process namespace of its own, the pid in it is a live process of the
    # next command, so that in a shared /tmp the files piled up until the
    # Xwayland of GNOME found no display number to lock ("Gave up after
    # trying to lock different X11 display lock file 50 times"). Mounted
    # before the folders below, which may lie in it.
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    # The folders the X servers and session managers put their sockets in,
    # as the system makes them at boot (systemd-tmpfiles): mutter will not
    # start Xwayland without them.
    mkdir -m 1777 "$root/tmp/.X11-unix" "$root/tmp/.ICE-unix"
    mount -t tmpfs -o mode=0755 tmpfs "$root/run"
    mkdir -p "$root/run/lock" "$root/run/dbus"
    ln -s /dev/shm "$root/run/shm"
    # A folder of its own for the keymaps its X servers compile: each
    # writes /var/lib/xkb/server-<display>.xkm, every command numbers its
    # displays from :0 in its own /tmp and network, and two X servers
    # starting at once in two commands took the one file from each other
    # ("Cannot open /var/lib/xkb/server-0.xkm to write keyboard
    # description"; Xvfb then fails to start). Not for the install, whose
    # packages put their own files there.
    if [ -n "$own_network" ]; then
      mkdir -p "$root/var/lib/xkb"
      mount -t tmpfs -o mode=0755 tmpfs "$root/var/lib/xkb"
    fi
    # The checkout, the folder typed in and the folders of pytest, shared:
    # what a test kept is at the same path on the host, where the person
    # reading its message opens it.
    # Each once, and none that lies in another of them, whose mount shows it.
    for folder in "$checkout" "$workdir" "$tests_kept"; do
      for other in "$checkout" "$workdir" "$tests_kept"; do
        case "$folder" in "$other"/*) continue 2 ;; esac
      done
      mountpoint -q "$root$folder" 2>/dev/null && continue
      mkdir -p "$root$folder"
      mount --bind "$folder" "$root$folder"
    done
    # This shell stays the first process of the namespace, with the command
    # its child: a program treats a parent of process id 1 as none (an X
    # server tells such a parent nothing when it is ready, so xvfb-run made
    # the first process waited for ever).
    status=0
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      TERM=dumb CI="${CI:-}" PYTEST_ADDOPTS="${PYTEST_ADDOPTS:-}" \
      /bin/sh -c '\''cd "$0" && exec "$@"'\'' "$workdir" "$@" || status=$?
    exit "$status"
  ' bash "$root" "$checkout" "$workdir" "$tests_kept" "${own_network:-}" "$@" <&0 &
  child=$!
  # This script ended by a signal (a timeout) ends the command too, with
  # every process it left.
  trap 'kill -KILL "$child" 2>/dev/null' TERM INT HUP
  wait "$child"
}

# debootstrap of Debian 13's minimal system into an empty root.
make_root() {
  echo "making the Debian 13 root at $root (debootstrap from $mirror; with what is"
  echo "installed in it next, about five minutes)"
  rm -rf "$root"
  mkdir -p "$root"
  quietly "making the Debian 13 root" "$root.log" \
    timeout "$debootstrap_seconds" debootstrap --variant=minbase trixie "$root" "$mirror" || {
    fail "debootstrap of Debian 13 into $root failed, or its $debootstrap_seconds s ran out (log: $root.log)"
  }
}

# Installs the package list inside, then marks the root with it.
install_into_root() {
  echo "installing Wine 10 and what the suites need in the Debian 13 root"
  rm -f "$ready"
  grep -qx 'zh_CN.UTF-8 UTF-8' "$root/etc/locale.gen" 2>/dev/null ||
    echo 'zh_CN.UTF-8 UTF-8' >>"$root/etc/locale.gen"
  mkdir -p "$root$(dirname "$interpreter")"
  ln -sfn ../../bin/qemu-i386 "$root$interpreter"
  enter_in=$checkout quietly "installing in the Debian 13 root" "$root.log" enter timeout "$install_seconds" bash -c '
    set -e
    export DEBIAN_FRONTEND=noninteractive
    dpkg --add-architecture i386
    apt-get update -q
    apt-get install -y -q --no-install-recommends "$1"
    apt-get install -y -q --no-install-recommends "$@"
    locale-gen >/dev/null
    apt-get clean
  ' bash "$emulator" "${packages[@]}" || {
    fail "installing Wine 10 in the Debian 13 root failed, or its $install_seconds s ran out (log: $root.log)"
  }
  echo "${packages[*]}" >"$ready"
}

ensure() {
  [ "$(id -u)" = 0 ] || fail "the Debian 13 root for Wine 10 needs root to make and enter"
  is_whole && return 0
  command -v debootstrap >/dev/null ||
    fail "the Debian 13 root for Wine 10 cannot be made: debootstrap is missing"
  command -v unshare >/dev/null || fail "unshare (util-linux) is missing"
  local started
  started=$(date +%s)
  # A root whose debootstrap never finished has no working apt: start again.
  if [ ! -x "$root/usr/bin/apt-get" ] || [ -e "$root/debootstrap" ]; then make_root; fi
  install_into_root
  # Installing does not bring back a file deleted from an installed package:
  # such a root is made again, once.
  if ! is_whole; then
    echo "the Debian 13 root is still not whole: making it again"
    make_root
    install_into_root
  fi
  is_whole || fail "the Debian 13 root at $root is not whole even when made afresh"
  echo "Debian 13 root ready in $(( $(date +%s) - started )) s"
}

run() {
  [ "$(id -u)" = 0 ] || fail "entering the Debian 13 root needs root"
  is_whole || fail "the Debian 13 root at $root is not whole: run install-deps.sh wine10"
  # Entries an older checkout registered for each command, left behind by
  # one ended by force: they would stand before install-deps.sh's.
  local stale
  for stale in "$binfmt"/launcher-debian13-i386-*; do
    [ -e "$stale" ] && [ ! -d "/proc/${stale##*-}" ] && echo -1 >"$stale"
  done
  own_network=1 enter "$@"
}

case "${1:-}" in
  ensure) ensure ;;
  run) shift; run "$@" ;;
  # A 64-bit program: no binfmt entry is needed for it.
  wine-version)
    is_whole || fail "the Debian 13 root at $root is not whole: run install-deps.sh wine10"
    seconds=$(bound WINE_VERSION_SECONDS)
    enter_in=$checkout own_network=1 enter timeout "$seconds" /usr/lib/wine/wine64 --version
    ;;
  check) shift; check "$@" ;;
  *) echo "usage: debian13-root.sh ensure | run <command>... | wine-version | check <folder>..." >&2
     exit 2 ;;
esac
