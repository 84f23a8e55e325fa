#!/usr/bin/env bash
# One screen of the end-to-end suite, on its display, in the suite's prefix
# (made before, by prefix.sh): sets the dpi and the window manager's hold on
# Wine's windows as winecfg sets them, starts the setting's form (the bare
# form, bare_screen.sh, or a player's desktop, desktop_screen.sh), runs the
# driver over the roads asked for, and gives each road its one verdict
# (verdicts.sh) once everything it checks is done: what the driver found,
# and whatever the form checks after the driver and Wine have ended. A
# setting that cannot be made fails the screen before any road, with one
# line naming the program and the display, and every road "not run". The
# driver's output is in code page 936: shown here as UTF-8. Ends what it
# started; every wait is bounded.
#   screen.sh <checkout> <32|64> <width>x<height> <dpi> <setting> <verdict file> <road>...
# setting: bare, scaled, or a desktop of tests/e2e/desktop.sh (openbox,
# clipboard-manager, virtual-desktop, gnome, plasma, two-monitors,
# two-monitors-smaller-primary). The verdict file is made first, which
# tells the caller that the screen came up.
set -uo pipefail
root=$1 bits=$2 size=$3 dpi=$4 setting=$5 verdict_file=$6
shift 6
roads=("$@")
: >"$verdict_file"
. "$root/scripts/wine-env.sh"
. "$root/tests/e2e/verdicts.sh"
run=$size-$dpi-$setting
if [ ${#roads[@]} -eq 0 ]; then
  echo "FAIL the $setting screen $size at $dpi dpi was given no road: it would pass by doing nothing"
  exit 1
fi
case "$setting" in
  bare | scaled) . "$root/tests/e2e/bare_screen.sh" ;;
  *) . "$root/tests/e2e/desktop_screen.sh" ;;
esac

# Fails the screen before any road: its line, what it started ended, then
# every road not run.
screen_cannot_be_made() {
  echo "FAIL $1"
  form_stop
  wine_end || echo "FAIL $wine_fault"
  verdict_not_run "the $setting setting could not be made (the line above)" "${roads[@]}"
  exit 1
}
wine_set_screen "$dpi" "$form_managed" ||
  screen_cannot_be_made "the prefix cannot be set for this screen: $wine_fault"
form_start || screen_cannot_be_made "$form_fault"

# Seconds a driver may take for each of its roads: its own waits are bounded
# far below it.
driver_seconds_per_road=120

# The driver with its screen, trace and further options, its output kept in
# the given file too, within its bound for the given number of roads. Wine
# writes the relay trace of the launcher's calls to the standard error it
# inherits from the driver.
#   drive <output file> <roads> <options>...
drive() {
  local output=$1 seconds=$(($2 * driver_seconds_per_road))
  shift 2
  timeout -k 10 "$seconds" "$WINE64" "C:\\e2e\\bin\\driver.exe" "C:\\e2e\\bin\\launcher.exe" "C:\\e2e\\bin\\game.exe" \
    "C:\\e2e\\bin\\debugger.exe" "C:\\e2e\\work-$run" --screen "$form_wine_screen" --dpi "$dpi" \
    --trace "C:\\e2e\\trace-$run.txt" "$@" 2>>"$WINEPREFIX/drive_c/e2e/trace-$run.txt" |
    iconv -f GBK -t UTF-8 -c | tr -d "\r" | tee "$output"
  return "${PIPESTATUS[0]}"
}

screen_failed=0
runs=0
# One driver over the given roads, then each road's verdict: the driver's
# finding, and for a road that kept every check, what the form checks once
# the driver has ended.
run_roads() {
  local output=$WINEPREFIX/driver-$run-$((runs += 1)).txt status=0 road finding
  local road_options=()
  if ! form_before_driver "$@"; then
    verdict_not_run "$form_fault" "$@"
    return
  fi
  for road in "$@"; do road_options+=(--scenario "$road"); done
  drive "$output" $# "${form_options[@]}" "${road_options[@]}" || status=$?
  if [ "$status" = 124 ] || [ "$status" = 137 ]; then
    echo "FAIL time ran out: the driver did not end on display $DISPLAY in" \
      "$(($# * driver_seconds_per_road)) s"
    screen_failed=1
  elif grep -q '^FAIL ' "$output"; then
    screen_failed=1
  elif [ "$status" -ne 0 ]; then
    echo "FAIL the driver ended with exit code $status, saying nothing of why"
    screen_failed=1
  fi
  form_after_driver
  for road in "$@"; do
    finding=$(grep -m 1 -E "^driver: $road (kept all its checks$|broke: |is not on this build: )" "$output")
    case "$finding" in
      "driver: $road kept all its checks")
        if form_road_check "$road"; then verdict "$road" pass; else verdict "$road" fail "$form_fault"; fi
        ;;
      "driver: $road broke: "*) verdict "$road" fail "${finding#"driver: $road broke: "}" ;;
      "driver: $road is not on this build: "*)
        verdict "$road" not-on-this-build "${finding#"driver: $road is not on this build: "}"
        ;;
      *) verdict "$road" fail "not run: the driver ended (exit code $status) before the road's end" ;;
    esac
  done
}

if [ "$form_roads_per_driver" = all ]; then
  run_roads "${roads[@]}"
else
  for road in "${roads[@]}"; do run_roads "$road"; done
fi
form_stop || screen_failed=1
wine_end || { echo "FAIL $wine_fault"; screen_failed=1; }
echo "$(verdict_counts "$verdict_file") on this screen"
[ "$screen_failed" = 0 ] && ! grep -q '^FAIL ' "$verdict_file"
