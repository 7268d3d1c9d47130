#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests share, new for every run, in a
# folder of the build (never the user's ~/.wine): COM1 is mapped to the link
# of the simulator's pseudo-terminal in it, and its server runs until
# "wine-prefix.sh DIR stop" ends it after the tests. Usage: wine-prefix.sh DIR [stop]
set -euo pipefail
dir=$1
if [ "${2:-}" = stop ]; then
  [ -d "$dir/prefix" ] && command -v wineserver > /dev/null || exit 0
  WINEPREFIX=$dir/prefix wineserver -k > /dev/null 2>&1 || true
  exit 0
fi
if ! command -v wine > /dev/null; then
  if [ "${CI:-}" = true ]; then
    echo "missing under CI: wine"
    exit 1
  fi
  echo "missing here: wine (the Windows tests are skipped)"
  exit 77
fi
export WINEPREFIX=$dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# A server that an earlier run of this prefix left running.
[ -d "$WINEPREFIX" ] && wineserver -k 2> /dev/null || true
rm -rf "$dir"
mkdir -p "$dir/sim"
wineboot -i
wine reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$dir/sim/com" /f
# Wine makes its device links from the mapping when its server starts; one
# server for the whole run, kept with its output apart, so that a program's
# outputs end with the program (a server a program starts inherits them).
wineserver -k > /dev/null 2>&1
wineserver -w
wineserver -p < /dev/null > "$dir/wineserver.log" 2>&1
# The first program starts Wine's own services, which stay: they inherit
# this program's outputs, not those of a test's.
wine reg query 'HKLM\Software\Wine\Ports' < /dev/null >> "$dir/wineserver.log" 2>&1
