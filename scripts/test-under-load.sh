#!/usr/bin/env bash
# Runs the simulator-backed and window tests of a built tree once more while
# stress-ng keeps every CPU busy, as on a shared CI machine. The load is
# stopped however the tests end. Usage: scripts/test-under-load.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=$(nproc)
command -v stress-ng > /dev/null || bash scripts/deps.sh

# The timeout ends the load even if this script is killed without a trap.
stress-ng --cpu "$jobs" --timeout 1800s --quiet &
stress=$!
stop_load() {
  kill -TERM "$stress" 2> /dev/null || true
  wait "$stress" 2> /dev/null || true
}
trap stop_load EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$jobs" -L 'simulator|window'
