#!/usr/bin/env bash
# Runs the design and bitmap generators into a scratch folder and fails when a
# committed file under resources/ differs from what they produce.
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

python3 tools/ui/gen_main_window.py "$scratch" > /dev/null
python3 tools/ui/gen_main_dialogs.py "$scratch" > /dev/null
python3 tools/ui/gen_setup_dialogs.py "$scratch"
python3 tools/gen_bitmaps/gen_bitmaps.py "$scratch/bitmaps"
python3 tools/gen_icons/gen_icons.py "$scratch/icons"

status=0
for produced in $(cd "$scratch" && find . -type f | sort); do
    committed="resources/${produced#./}"
    if ! cmp -s "$scratch/$produced" "$committed"; then
        echo "generated file differs: $committed (run its generator and commit the result)"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "generated files: up to date"
exit "$status"
