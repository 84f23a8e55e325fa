#!/usr/bin/env bash
# The run command without a display of your own: the release exe on a
# virtual 1024x768 screen (scripts/run_on_virtual_screen.py), within the
# bound that run works out from the suite's bounds, so that whatever hangs
# inside is named by its own bound first. Each run keeps what it saw in a
# folder of its own under <home>/runs/, which a later run never writes; the
# last run's pictures are in <home>/shots/. Exits 0 only when every road
# ran and passed and each box's picture was saved; else it ends with one
# line naming the fault and that folder.
#   run-on-virtual-screen.sh <home> <launcher.exe> <tools folder> [<stand-in driver.exe>]
# <home> holds the prefix (prefix/), the runs and the shots.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/bounds.sh"
home=$1 launcher=$2 tools=$3 driver=${4:-}
program=(/usr/bin/python3 -u "$root/scripts/run_on_virtual_screen.py")

seconds=$("${program[@]}" --seconds) && stop_seconds=$(bound PROGRAM_STOP_SECONDS) || {
  echo "run.sh: FAILED: the run's bound could not be worked out (said above)"
  exit 1
}
# Named by its start; a second run in the same second gets the next number.
named=$home/runs/$(date +%Y-%m-%dT%H-%M-%S) folder=$named n=1
mkdir -p "$home/runs" || exit 1
until mkdir "$folder" 2>/dev/null; do
  n=$((n + 1))
  folder=$named.$n
  [ "$n" -lt 100 ] || { echo "run.sh: FAILED: no new folder for the run in $home/runs"; exit 1; }
done
echo "no display: running on a virtual 1024x768 screen; what the run sees is kept in $folder"
timeout -k "$stop_seconds" "$seconds" "${program[@]}" --prefix "$home/prefix" --folder "$folder" \
  --shots "$home/shots" --launcher "$launcher" --tools "$tools" ${driver:+--driver "$driver"}
status=$?
case "$status" in
  124 | 137)
    echo "run.sh: FAILED: time ran out: the run on the virtual screen did not end in" \
      "$seconds s; what it saw: $folder"
    exit 124
    ;;
esac
exit "$status"
