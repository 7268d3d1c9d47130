#!/usr/bin/env bash
# The exchange time of RMK40.DLL under Wine against the simulator, for both
# architectures: RMK40GetTemp against the line time at the speed the library
# negotiates (9600), from exchange_time.exe on COM1 mapped to the simulator's
# pseudo-terminal in a Wine prefix of its own, made for the run and removed.
# Usage: bench/windows/wine_exchange.sh [build] [exchanges] [runs]
set -euo pipefail
build=$(realpath "${1:-build}")
exchanges=${2:-200}
runs=${3:-3}
work=$(mktemp -d)
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2> /dev/null || true
  WINEPREFIX=$work/prefix wineserver -k > /dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineboot -i 2> "$work/wineboot.log"
wine reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$work/com" /f > /dev/null
wineserver -k > /dev/null 2>&1
wineserver -w
# One server for the runs, its output apart (it reports its objects as it ends).
wineserver -p < /dev/null > "$work/wineserver.log" 2>&1
"$build/sim/rmk40sim" --link "$work/com" --no-drift < /dev/null > "$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [ -e "$work/com" ] && break; sleep 0.1; done
# The lock a Linux program takes on the terminal, which Wine's COM port does
# not take: no other program of the machine opens it beside the runs.
exec 9<> "$work/com"
flock -n 9
for arch in x86_64 i686; do
  for run in $(seq "$runs"); do
    echo -n "$arch, run $run: "
    wine "$build/windows/$arch/bin/exchange_time.exe" "$exchanges" | tr -d '\r'
  done
done
