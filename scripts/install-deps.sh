#!/usr/bin/env bash
# Installs, from Debian's packages, what the builds and tests need and this
# machine lacks; does nothing when all of it is there. Run as root.
#   install-deps.sh runner  what the test command and e2e.sh need before CTest starts:
#                           CMake, Ninja and pytest, to configure and choose the tests,
#                           and what the Debian 13 root's making needs of this machine
#                           (debootstrap, and qemu-i386 as for wine32), so that no other
#                           install of this machine's runs beside it
#   install-deps.sh build   the host compilers, GoogleTest, CMake, Ninja, mingw-w64
#   install-deps.sh wine    64-bit Wine, a virtual X screen, a Chinese locale and font, the
#                           players' desktops (openbox with a panel, Xfce, a clipboard
#                           manager, and the X tools that read the clipboard and press
#                           keys), and the end-to-end suite's runner, pytest
#   install-deps.sh wine32  32-bit Wine beside it, and qemu-i386, registered to run
#                           32-bit programs where this kernel cannot run them itself
#   install-deps.sh wine10  a Debian 13 root with today's Wine (10) in both word sizes,
#                           made once by scripts/debian13-root.sh, and qemu-i386 as
#                           for wine32 where this kernel needs it
#   install-deps.sh release the players' guide's renderer (pandoc), zip and unzip,
#                           and strip-nondeterminism, which makes the zip reproducible
# Exits non-zero, naming what is missing, when it cannot provide a group.
set -euo pipefail

# apt-get's bounds (tests/e2e/bounds.py holds them, with the install step,
# to CI's time).
. "$(dirname "$0")/bounds.sh"
update_seconds=$(bound APT_UPDATE_SECONDS)
install_seconds=$(bound APT_INSTALL_SECONDS)

packages=()
wine_group=0 wine32_group=0 wine10_group=0
for group in "$@"; do
  case "$group" in
    runner) packages+=(cmake ninja-build python3 python3-pytest python3-pytest-timeout
                       debootstrap binutils qemu-user-static)
            wine32_group=1 ;;
    build) packages+=(g++ g++-multilib cmake ninja-build libgtest-dev python3
                      g++-mingw-w64-i686 mingw-w64-i686-dev
                      g++-mingw-w64-x86-64 mingw-w64-x86-64-dev) ;;
    wine) packages+=(wine wine64 xvfb xauth locales fonts-wqy-microhei imagemagick
                     openbox tint2 xclip xdotool x11-utils xfce4-clipman dbus-daemon
                     xfce4-session xfwm4 xfce4-panel xfce4-settings xfconf
                     python3-pytest python3-pytest-timeout python3-xlib)
          wine_group=1 ;;
    wine32) packages+=(wine wine64 wine32:i386 wine32-preloader:i386 binutils qemu-user-static)
            wine_group=1 wine32_group=1 ;;
    wine10) packages+=(debootstrap binutils)
            wine32_group=1 wine10_group=1 ;;
    release) packages+=(pandoc zip unzip strip-nondeterminism) ;;
    *) echo "install-deps.sh: unknown group $group" >&2; exit 2 ;;
  esac
done

is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

install_packages() {
  if [ "$(id -u)" != 0 ]; then
    echo "install-deps.sh: missing packages $*, and only root can install them" >&2
    exit 1
  fi
  echo "installing: $*"
  export DEBIAN_FRONTEND=noninteractive
  if [ "$wine_group" = 1 ]; then dpkg --add-architecture i386; fi
  # Bounded: a mirror that stops answering fails the install, naming it.
  timeout "$update_seconds" apt-get update -q ||
    { echo "install-deps.sh: apt-get update failed or its $update_seconds s ran out" >&2; exit 1; }
  timeout "$install_seconds" apt-get install -y -q --no-install-recommends "$@" ||
    { echo "install-deps.sh: apt-get install $* failed or its $install_seconds s ran out" >&2; exit 1; }
}

missing=()
for package in "${packages[@]}"; do
  is_installed "$package" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then install_packages "${missing[@]}"; fi

if [ "$wine_group" = 1 ] && ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  echo "generating the zh_CN.UTF-8 locale"
  grep -qx 'zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
fi

# Whether this machine runs a 32-bit x86 program: a tiny static one that
# exits with 42, made here with the assembler and linker.
i386_runs() {
  local scratch status=0
  scratch=$(mktemp -d /tmp/launcher-i386-probe.XXXXXX)
  printf '.globl _start\n_start:\n movl $1, %%eax\n movl $42, %%ebx\n int $0x80\n' >"$scratch/p.s"
  as --32 "$scratch/p.s" -o "$scratch/p.o" && ld -m elf_i386 "$scratch/p.o" -o "$scratch/p" &&
    { "$scratch/p" 2>/dev/null || status=$?; }
  rm -rf "$scratch"
  [ "$status" = 42 ]
}

# Where this kernel does not run 32-bit programs itself, qemu-i386 runs
# them, through one binfmt_misc entry of ours. It has no F flag: the kernel
# looks its interpreter's path up in the root of the process being started,
# so that the host's programs run under the host's qemu-i386-static and the
# Debian 13 root's under the root's own qemu-i386, side by side. The path
# is a relative link on each side to that side's emulator; the newest entry
# is tried first, so ours stands before any older one for the same files.
binfmt=/proc/sys/fs/binfmt_misc
entry=launcher-i386
interpreter=/usr/local/libexec/launcher-i386
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

# Whether an emulator already runs 32-bit x86 programs here: an entry for
# their header, which the kernel would not need if it ran them itself.
i386_emulated() {
  grep -qsx 'magic 7f454c4601010100000000000000000002000300' "$binfmt"/* 2>/dev/null
}

if [ "$wine32_group" = 1 ] && { [ -e "$binfmt/$entry" ] || i386_emulated || ! i386_runs; }; then
  mkdir -p "$(dirname "$interpreter")"
  ln -sfn ../../bin/qemu-i386-static "$interpreter"
fi
if [ "$wine32_group" = 1 ] && [ -e "$interpreter" ] && [ ! -e "$binfmt/$entry" ]; then
  echo "this kernel does not run 32-bit programs itself: registering qemu-i386 for them"
  if [ ! -e "$binfmt/register" ]; then
    mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || {
      echo "install-deps.sh: 32-bit programs cannot run: binfmt_misc is not mounted at $binfmt" \
        "and cannot be mounted here (needs root and a kernel with binfmt_misc)" >&2
      exit 1
    }
  fi
  echo ":$entry:M::$magic:$mask:$interpreter:" 2>/dev/null >"$binfmt/register" || {
    echo "install-deps.sh: 32-bit programs cannot run: cannot register qemu-i386 in" \
      "$binfmt (needs root)" >&2
    exit 1
  }
  i386_runs || {
    echo "install-deps.sh: 32-bit programs still cannot run, even through" \
      "$binfmt/$entry ($(head -n 1 "$binfmt/$entry" 2>/dev/null || echo absent))" >&2
    exit 1
  }
fi

if [ "$wine10_group" = 1 ]; then
  bash "$(dirname "$0")/debian13-root.sh" ensure || exit 1
fi
