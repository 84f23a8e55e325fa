#!/usr/bin/env bash
# Stress of the virtual X screens (not a test): how often an X client cannot
# open the display of a screen started without resets, as the benchmarks
# (scripts/virtual-screen.sh) and the end-to-end suite (tests/e2e/x_server.py)
# start theirs. Two series, each printing its failures out of its tries and
# the reasons given:
#   clients  on one screen, eight xdpyinfo started at once, round after round;
#            once on an idle machine and once with both cores kept busy, as
#            Wine under qemu keeps them while the suites run
#   desktop  on a new 1920x1080 screen each time, the openbox setting's
#            desktop (bench/desktop_start.py: openbox, a 40-pixel tint2
#            panel, and the wait for the free area), started and stopped
# Run by hand, as root.
#   bench/x-server-stress.sh [--wine10] [--server-resets] [<rounds> <desktop starts>]
# Defaults: 100 rounds (800 clients) and 200 desktop starts. --wine10 runs
# both inside the Debian 13 root, with its Xvfb, openbox and tint2.
# --server-resets starts the screens as an X server starts by default,
# resetting when its last client leaves: the figures before the suites'
# screens were started without resets.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
where=host resets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --wine10) where=debian13 ;;
    --in-debian13-root) where=inside ;;
    --server-resets) resets=(--server-resets) ;;
    *) break ;;
  esac
  shift
done
rounds=${1:-100} starts=${2:-200}
case "$where" in
  debian13)
    bash "$root/scripts/install-deps.sh" wine10 || exit 1
    exec bash "$root/scripts/debian13-root.sh" run bash "$root/bench/x-server-stress.sh" \
      --in-debian13-root "${resets[@]}" "$rounds" "$starts"
    ;;
  host) bash "$root/scripts/install-deps.sh" wine || exit 1 ;;
esac
scratch=$(mktemp -d /tmp/launcher-x-stress.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
if [ ${#resets[@]} -gt 0 ]; then how="resetting when their last client leaves, as by default"
else how="started as the suites start them (no reset)"; fi
echo "== Xvfb $(dpkg-query -W -f='${Version}' xvfb), screens $how"

# The reasons, each once with how often it came.
reasons() { sort "$1" | uniq -c | sort -rn | sed 's/^/    /'; }

# Keeps every core busy until ended: sets busy_pids.
busy_start() {
  busy_pids=""
  for _ in $(seq "$(nproc)"); do
    yes >/dev/null &
    busy_pids="$busy_pids $!"
  done
}

for load in idle busy; do
  started=$(date +%s)
  errors=$scratch/clients-$load.txt
  : >"$errors"
  [ "$load" = busy ] && busy_start
  timeout -k 10 3600 bash "$root/scripts/virtual-screen.sh" "${resets[@]}" 1024x768 "$scratch/auth-clients" bash -c '
    rounds=$1 errors=$2
    failed=0
    for ((round = 1; round <= rounds; round++)); do
      pids=()
      for client in 1 2 3 4 5 6 7 8; do
        timeout 10 xdpyinfo >/dev/null 2>"$errors.$client" &
        pids+=($!)
      done
      for client in 1 2 3 4 5 6 7 8; do
        wait "${pids[client - 1]}" && continue
        failed=$((failed + 1))
        { head -n 1 "$errors.$client"; echo "xdpyinfo did not end in 10 s"; } | head -n 1 |
          sed -E "s/:[0-9]+/:<n>/" >>"$errors"
      done
    done
    echo "$failed" >"$errors.count"
  ' bash "$rounds" "$errors" || echo "the screen for the clients could not be started, or its 3600 s ran out"
  # shellcheck disable=SC2086
  [ "$load" = busy ] && kill $busy_pids
  echo "clients, $load: $(cat "$errors.count" 2>/dev/null || echo "?") of $((rounds * 8)) could not" \
    "open the display ($rounds rounds of 8 at once, $(($(date +%s) - started)) s)"
  reasons "$errors"
done

started=$(date +%s)
failed=0
: >"$scratch/desktop.txt"
for ((try = 1; try <= starts; try++)); do
  folder=$scratch/desktop-$try
  mkdir -p "$folder"
  timeout -k 10 60 /usr/bin/python3 "$root/bench/desktop_start.py" "$folder" "${resets[@]}" \
    >"$folder/output" 2>&1
  status=$?
  if [ "$status" -ne 0 ]; then
    failed=$((failed + 1))
    if [ "$status" = 124 ] || [ "$status" = 137 ]; then echo "the desktop's screen did not end in 60 s"
    else tail -n 1 "$folder/output" | sed -E "s/:[0-9]+/:<n>/g"; fi >>"$scratch/desktop.txt"
  fi
  rm -rf "$folder"
done
echo "desktop: $failed of $starts starts failed ($(($(date +%s) - started)) s)"
reasons "$scratch/desktop.txt"
