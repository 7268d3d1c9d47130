#!/usr/bin/env bash
# Builds everything and runs every test. Usage: scripts/test.sh [build-dir] [extra cmake options...]
# RMK40_LEAVE_OUT=REGEX leaves the tests with a label matching it to another
# run (CI runs the simulator and window tests once, on a loaded machine).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
source scripts/ccache-env.sh
build=${1:-build}
shift || true
cmake -S . -B "$build" -DRMK40_WERROR=ON "$@"
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" ${RMK40_LEAVE_OUT:+-LE "$RMK40_LEAVE_OUT"}
