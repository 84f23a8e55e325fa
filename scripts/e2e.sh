#!/usr/bin/env bash
# The end-to-end suite for a person, in one command: builds what is missing
# or out of date (scripts/build-windows.sh, which installs what it needs),
# makes the Debian 13 root if it is not there (for --wine 10), then runs
# pytest on the right side of the root, with every argument as typed.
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

timeout 3600 bash "$checkout/scripts/build-windows.sh" ||
  refuse "the exes could not be built: scripts/build-windows.sh failed or its hour ran out"
suite=(/usr/bin/python3 -m pytest "$checkout/tests/e2e" "$@")
if [ "$wine" != 10 ]; then
  bash "$checkout/scripts/install-deps.sh" wine wine32
  exec "${suite[@]}"
fi
timeout 3600 bash "$checkout/scripts/install-deps.sh" wine10 ||
  refuse "the Debian 13 root cannot be made or entered, or its hour ran out (see above)"
[ "$typed_in" != / ] ||
  refuse "run it from a folder other than /, which the root cannot be given as this one's"
LAUNCHER_ROOT_WORKDIR=$typed_in exec bash "$checkout/scripts/debian13-root.sh" run "${suite[@]}"
