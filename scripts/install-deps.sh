#!/usr/bin/env bash
# Installs, from Debian's packages, what the builds and tests need and this
# machine lacks; does nothing when all of it is there. Run as root.
#   install-deps.sh build   the host compiler, GoogleTest, CMake, Ninja, mingw-w64
#   install-deps.sh wine    64-bit Wine, a virtual X screen, a Chinese locale and font
set -euo pipefail

packages=()
wine_group=0
for group in "$@"; do
  case "$group" in
    build) packages+=(g++ cmake ninja-build libgtest-dev
                      g++-mingw-w64-i686 mingw-w64-i686-dev
                      g++-mingw-w64-x86-64 mingw-w64-x86-64-dev) ;;
    wine) packages+=(wine wine64 xvfb xauth locales fonts-wqy-microhei imagemagick)
          wine_group=1 ;;
    *) echo "install-deps.sh: unknown group $group" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if [ "$wine_group" = 1 ]; then dpkg --add-architecture i386; fi
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ "$wine_group" = 1 ] && ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  echo "generating the zh_CN.UTF-8 locale"
  grep -qx 'zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
fi
