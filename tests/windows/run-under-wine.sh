#!/usr/bin/env bash
# Runs a Windows program under Wine in the tests' prefix (wine-prefix.sh):
# its exit status is the test's. Usage: run-under-wine.sh DIR PROGRAM [ARGS...]
set -euo pipefail
dir=$1
shift
if ! command -v wine > /dev/null; then
  if [ "${CI:-}" = true ]; then
    echo "missing under CI: wine"
    exit 1
  fi
  echo "missing here: wine (the test is skipped)"
  exit 77
fi
export WINEPREFIX=$dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
exec wine "$@"
