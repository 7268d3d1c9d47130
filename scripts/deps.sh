#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, where missing.
# Usage: scripts/deps.sh [package]   (package: also what building and
# checking the Debian packages needs). CI asks for everything at its start, so
# that one apt-get update and one install serve the whole run.
set -euo pipefail
packages=(cmake make g++ ccache clang clang-format libclang-rt-14-dev pkg-config python3
          libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libgl-dev libxkbcommon-dev
          fonts-dejavu-core fonts-liberation xdg-utils scdoc
          xvfb xdotool dbus dbus-daemon at-spi2-core python3-pyatspi stress-ng
          prometheus-cpp-dev libboost-dev nlohmann-json3-dev prometheus prometheus-alertmanager systemd
          ser2net libtomlplusplus-dev libsystemd-dev libssl-dev libcrypt-dev openssl curl nut-client libnutclient-dev
          nut-server  # upsd and dummy-ups: bench_rmk40d compares GET VAR with upsd
          libsnmp-dev snmpd snmp snmptrapd smitools  # rmk40d's AgentX subagent and its tests
          chromium nodejs  # the web board's browser tests
          mingw-w64 wine wine64 wine32:i386 zip)  # RMK40.DLL and rmk40ctl.exe, tested under Wine, and their zips
if [ "${1:-}" = package ]; then
  packages+=(debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream systemd man-db)
fi
# npm comes with some builds of nodejs; Debian's own is a package of its own.
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  # wine32 comes from the i386 architecture.
  if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The browser tests' driver and axe-core, as tests/web's lock file pins them.
web_tests="$(dirname "$0")/../tests/web"
# node_modules/.installed-lock is the lock file the last install followed.
if [ -f "$web_tests/package-lock.json" ] && ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.installed-lock"; then
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.installed-lock)
fi
