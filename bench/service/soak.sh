#!/bin/bash
# rmk40d with 50 cabinets for a given time, through simulators killed and
# started again, alarms raised and cleared and re-reads (SIGHUP); then every
# alarm state against its simulator, and memory, descriptors and threads at
# the end against the start. Runs niced: the machine is shared.
#
#   bench/service/soak.sh [build dir] [seconds = 600] [cabinets = 50]
#
# RMK40D names another build of the daemon, as for bench_rmk40d.
set -euo pipefail

build=${1:-build}
seconds=${2:-600}
cabinets=${3:-50}
bench="$build/bench/service/bench_rmk40d_soak"
[ -x "$bench" ] || { echo "no $bench (it is built with the tests)" >&2; exit 2; }
exec nice -n 10 "$bench" "$cabinets" "$seconds"
