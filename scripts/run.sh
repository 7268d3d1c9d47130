#!/usr/bin/env bash
# Builds the monitor and the simulator and starts the monitor against the bundled simulator:
# COM1 is mapped to the simulator's pseudo-terminal. Choose COM1 in the port
# dialog to see a live cabinet; close the dialog for the demonstration mode.
# While it runs, raise an alarm from another terminal, for example:
#   build/sim/rmk40sim --control /tmp/rmk40sim-$(id -un).sock --send "raise temperature"
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
# Only what it starts: the simulator and the monitor (rmk40ctl without Qt).
targets=(rmk40sim rmk40mon)
if grep -q '^RMK40_GUI:BOOL=OFF' build/CMakeCache.txt; then targets=(rmk40sim rmk40ctl); fi
cmake --build build -j"$(nproc)" --target "${targets[@]}"

# Named after the user, so that two users' runs do not meet; $USER is not
# set everywhere (cron, some containers), the user id always is.
user=$(id -un)
link=/tmp/rmk40-com1-$user
control=/tmp/rmk40sim-$user.sock
log=/tmp/rmk40sim-$user.log
build/sim/rmk40sim --link "$link" --control "$control" < /dev/null > "$log" 2>&1 &
sim=$!
# The simulator removes its link and socket when it ends; the log goes too.
trap 'kill $sim 2> /dev/null || true; wait $sim 2> /dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
echo "Simulator on $(head -n 1 "$log") (COM1), control socket $control"

export RMK40_COM1=$link
workdir=${RMK40_WORKDIR:-$PWD/build/run}
mkdir -p "$workdir"
cd "$workdir"
if [ -x ../app/main/rmk40mon ]; then
  ../app/main/rmk40mon
else
  ../tools/rmk40ctl --com 1 --watch
fi
