# shellcheck shell=bash
# Sourced by the tests: starts the installed simulator on a pseudo-terminal
# under $work/com1 with its control socket $work/sim.sock, and stops it when
# the test ends.
set -euo pipefail
work=$(mktemp -d "${AUTOPKGTEST_TMP:-/tmp}/rmk40-test.XXXXXX")
link=$work/com1
control=$work/sim.sock
pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2> /dev/null || true; done
  rm -rf "$work"
}
trap stop_all EXIT
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do [ -f "$log" ] && sed "s|^|${log##*/}: |" "$log"; done
  exit 1
}
sim() { rmk40sim --control "$control" --send "$1" > /dev/null || fail "simulator command '$1'"; }

rmk40sim --link "$link" --control "$control" --no-drift < /dev/null > "$work/sim.log" 2>&1 &
sim_pid=$!
pids+=("$sim_pid")
for _ in $(seq 300); do [ -S "$control" ] && [ -e "$link" ] && break; sleep 0.1; done
if ! [ -S "$control" ] || ! [ -e "$link" ]; then fail "the simulator did not come up"; fi
