#!/usr/bin/env bash
# The end-to-end suite for a person, in one command: builds what is missing
# or out of date (scripts/build-windows.sh, which installs what it needs,
# once), makes the Debian 13 root if it is not there (for --wine 10), then
# runs pytest on the right side of the root, with every argument as typed;
# each phase says itself as it starts, and a build that fails shows its
# own last lines. Without --road or --setting it runs every setting of that
# Wine, one after another in one pytest run (side by side, they are the
# test command's tests: ctest --test-dir build/all -R wine10-32 -j 4).
#   bash scripts/e2e.sh [--wine 8|10] [--bits 32|64] [--road NAME] [--setting NAME] [pytest's own]
# Paths typed relative to where this is run (--junitxml=out.xml,
# --basetemp=dir) mean the same inside the root, where that folder is
# mounted at the same path, and PYTEST_ADDOPTS reaches pytest there too.
set -euo pipefail
checkout=$(cd "$(dirname "$0")/.." && pwd)
typed_in=$(pwd)

wine=8
arguments=("$@")
for ((i = 0; i < ${#arguments[@]}; i++)); do
  case "${arguments[i]}" in
    --wine) wine=${arguments[i + 1]:-8} ;;
    --wine=*) wine=${arguments[i]#--wine=} ;;
  esac
done

refuse() { echo "e2e.sh: $*" >&2; exit 2; }

# Bounded: building what is missing (the installs, then each build), and
# the Debian 13 root; they come before Python may be there
# (tests/e2e/bounds.py holds them to what they run).
build_seconds=3600
root_seconds=3600

# The folder typed in is mounted at its own path inside the Debian 13 root:
# one of the root's system folders, or one above or inside them, would hide
# the root's own files there (its Wine, its Python, its /proc) for the run.
hides_the_roots_own() {
  case "$1" in
    / | /tmp | /bin | /sbin | /boot | /lib | /lib32 | /lib64 | /libx32) return 0 ;;
    /usr | /usr/* | /etc | /etc/* | /var | /var/* | /proc | /proc/* | /sys | /sys/* | \
      /dev | /dev/* | /run | /run/*) return 0 ;;
  esac
  return 1
}
if [ "$wine" = 10 ] && hides_the_roots_own "$typed_in"; then
  refuse "run it from another folder: $typed_in would be mounted over the Debian 13 root's" \
    "own $typed_in, hiding what Wine 10 and the suite need there (the folder it is run from" \
    "is mounted at its own path inside the root)"
fi

# Each phase says itself as it starts; the long ones say every 30 s that
# they are still going.
echo "e2e.sh: installing what is missing, then building the exes (scripts/build-windows.sh)"
timeout "$build_seconds" bash "$checkout/scripts/build-windows.sh" ||
  refuse "the exes could not be built: scripts/build-windows.sh failed (said above) or its $build_seconds s ran out"
suite=(/usr/bin/python3 -m pytest "$checkout/tests/e2e" "$@")
# build-windows.sh has installed Wine 8 and the runner with the builds.
if [ "$wine" != 10 ]; then
  echo "e2e.sh: running the suite under the host's Wine 8"
  exec "${suite[@]}"
fi
echo "e2e.sh: the Debian 13 root with Wine 10 (made once, at /var/lib/launcher-debian13;" \
  "about five minutes the first time)"
timeout "$root_seconds" bash "$checkout/scripts/install-deps.sh" wine10 ||
  refuse "the Debian 13 root cannot be made or entered, or its $root_seconds s ran out (said above)"
echo "e2e.sh: entering the Debian 13 root to run the suite under Wine 10 there"
LAUNCHER_ROOT_WORKDIR=$typed_in exec bash "$checkout/scripts/debian13-root.sh" run "${suite[@]}"
