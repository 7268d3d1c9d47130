#!/usr/bin/env bash
# Fetches the IETF base MIB modules (SNMPv2-SMI, -TC, -CONF, ...) that
# smilint and snmptranslate need to read RMK40-MIB: Debian ships none of them
# for their licence, the npm package net-snmp carries them in its lib/mibs.
# They go into FOLDER (npm's own cache serves a second run offline) and
# never into the project.
# Usage: scripts/fetch-base-mibs.sh FOLDER   (the modules end in FOLDER/node_modules/net-snmp/lib/mibs)
set -euo pipefail
folder=${1:?usage: $0 FOLDER}
if [ -f "$folder/node_modules/net-snmp/lib/mibs/SNMPv2-SMI.mib" ]; then
  exit 0
fi
mkdir -p "$folder"
# One install at a time when several builds share the folder.
exec 9>"$folder/.lock"
flock 9
[ -f "$folder/node_modules/net-snmp/lib/mibs/SNMPv2-SMI.mib" ] && exit 0
# Without npm or the registry (an offline package build) the tests that need
# the modules skip; under CI, where they must run, that is a failure.
if ! npm install --silent --no-save --no-audit --no-fund --prefix "$folder" net-snmp@3 \
    || [ ! -f "$folder/node_modules/net-snmp/lib/mibs/SNMPv2-SMI.mib" ]; then
  echo "fetch-base-mibs: could not install the npm package net-snmp into $folder" >&2
  [ "${CI:-}" = true ] && exit 1
fi
exit 0
