#!/bin/bash
# System calls per exchange of the driver, counted by strace on
# rmk40ctl --watch against the simulator: all calls on the port's
# descriptor and the driver's sleeps, from the first value query on (the
# connection set-up with its speed search left out), how many of them
# sleep (the exchange's wake-ups), and what the program
# costs per exchange as a whole (its printing and its waits between the
# readings included).
#
#   bench/driver/syscalls_per_exchange.sh [build dir] [readings] [baud]
set -euo pipefail

build=${1:-build}
readings=${2:-5}
baud=${3:-9600}
for tool in strace awk; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done

work=$(mktemp -d)
sim_pid=
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

"$build/sim/rmk40sim" --link "$work/com1" --baud "$baud" --no-drift </dev/null >"$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
    [ -e "$work/com1" ] && break
    sleep 0.1
done
[ -e "$work/com1" ] || { echo "the simulator did not start" >&2; exit 1; }

RMK40_COM1="$work/com1" strace -o "$work/trace" "$build/tools/rmk40ctl" --watch --count "$readings" >/dev/null

awk -v baud="$baud" -v readings="$readings" '
    # The descriptor of the port: the one the value queries are written to.
    !fd && /^write\([0-9]+, ">01G/ { fd = $0; sub(/^write\(/, "", fd); sub(/,.*/, "", fd) }
    !fd { next }
    {
        name = $0; sub(/\(.*/, "", name)
        sleeping = name ~ /^(ppoll|poll|select|pselect6|nanosleep|clock_nanosleep|epoll_wait|epoll_pwait)$/
        all++; if (sleeping) allSleeping++
        # The driver sleeps between counts without naming the port.
        onPort = index($0, name "(" fd ",") == 1 || index($0, name "([{fd=" fd ",") == 1 || name ~ /nanosleep$/
        if (!onPort) next
        port++; if (sleeping) portSleeping++
        if (index($0, "write(" fd ", \">01") == 1) exchanges++
        calls[name]++
    }
    END {
        if (!exchanges) { print "no exchanges traced" > "/dev/stderr"; exit 1 }
        printf "%d exchanges at %d baud (%d readings, connection set-up left out)\n", exchanges, baud, readings
        printf "the exchanges: %.2f system calls per exchange, %.2f of them sleeping\n", port / exchanges, portSleeping / exchanges
        printf "wake-ups per exchange: %.2f (ppoll %.2f, clock_nanosleep %.2f); reads %.2f\n", \
            portSleeping / exchanges, calls["ppoll"] / exchanges, calls["clock_nanosleep"] / exchanges, calls["read"] / exchanges
        for (n in calls) printf "  %-16s %.2f\n", n, calls[n] / exchanges
        printf "the whole program: %.2f system calls per exchange, %.2f of them sleeping\n", all / exchanges, allSleeping / exchanges
    }' "$work/trace"
