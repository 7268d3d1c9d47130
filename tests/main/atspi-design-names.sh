#!/usr/bin/env bash
# Starts the monitor on its own X server and session bus and reads it over
# AT-SPI, with and without RMK40_ACCESSIBLE_IDS, and its window titles as the
# X server has them. Usage: atspi-design-names.sh RMK40MON
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# A free display number.
display=$((100 + RANDOM % 800))
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 1024x768x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
for _ in $(seq 300); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.1; done

run() {
  local ids=$1 mode=$2
  (cd "$work" && exec env DISPLAY=:$display QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
     RMK40_COM1=/nonexistent RMK40_COM2=/nonexistent RMK40_COM3=/nonexistent RMK40_COM4=/nonexistent \
     RMK40_ACCESSIBLE_IDS=$ids "$program" > "$work/mon-$mode.log" 2>&1) &
  local mon=$!
  local rc=0
  DISPLAY=:$display /usr/bin/python3 "$here/atspi_design_names.py" "$mode" || rc=$?
  kill "$mon" 2>/dev/null || true
  wait "$mon" 2>/dev/null || true
  return $rc
}

# A home and runtime folder of its own: the accessibility bus puts its socket
# there, and another run on the same machine must not remove ours.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime

export -f run
export display work program here
dbus-run-session -- bash -c 'run 1 with-ids && run 0 without-ids'
