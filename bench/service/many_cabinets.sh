#!/bin/bash
# rmk40d with 100 and with 500 cabinets, on local pseudo-terminals and
# behind one ser2net: the daemon's CPU over a quiet stretch, its threads and
# resident memory, and the worst lag of a tick, without the client loads.
# Each configuration takes its start-up (up to a minute for 500 cabinets)
# and then the quiet and the watched stretch.
#
#   bench/service/many_cabinets.sh [build dir] [quiet s = 30] [watch s = 20]
#
# RMK40D names another build of the daemon, as for bench_rmk40d.
set -euo pipefail

build=${1:-build}
quiet=${2:-30}
watch=${3:-20}
bench="$build/bench/service/bench_rmk40d"
[ -x "$bench" ] || { echo "no $bench (it is built with the tests)" >&2; exit 2; }
if [ "$(cat /proc/sys/kernel/pty/max)" -lt 600 ]; then
    echo "500 simulators need more pseudo-terminals than /proc/sys/kernel/pty/max allows" >&2
    exit 2
fi

for cabinets in 100 500; do
    for where in local ser2net; do
        "$bench" "$cabinets" "$watch" "$quiet" "$where" noloads
        echo
    done
done
