#!/usr/bin/env bash
# Builds the Debian source and binary packages from the working tree, checks
# both with lintian (any error or warning fails), installs them and proves the
# installed files work on their own: the example client compiled with
# pkg-config and with find_package and run against the installed simulator,
# the autopkgtest's scripts (debian/tests), the desktop entry, the AppStream
# data, the exporter's unit and every manual page.
#
# The autopkgtest's scripts run directly against the packages installed here:
# autopkgtest itself wants a testbed (a container or a virtual machine) of its
# own, which this machine does not give.
#
# Usage: scripts/check-packages.sh [work-dir]
# With CI=true (as root) the packages are installed for real; otherwise they
# are unpacked into a root under the work directory, so that a developer's
# system stays untouched.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
source scripts/ccache-env.sh
work=$(realpath -m "${1:-build-packages}")
rm -rf "$work"
mkdir -p "$work/src"
step() { echo "-- $*"; }
fail() {
  echo "check-packages: $*" >&2
  exit 1
}

step "building the packages, source and binary (tests are the suite's job, not the package build's)"
git ls-files -co --exclude-standard | tar -cf - -T - | tar -xf - -C "$work/src"
profiles=nocheck
[ -d exporter ] || profiles="$profiles pkg.rmk40.noexporter"
(cd "$work/src" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" DEB_BUILD_PROFILES="$profiles" RMK40_WERROR=ON \
  dpkg-buildpackage -us -uc > "$work/dpkg-buildpackage.log" 2>&1) \
  || { tail -n 40 "$work/dpkg-buildpackage.log"; fail "dpkg-buildpackage failed"; }
debs=()
for deb in "$work"/*.deb; do
  [[ $deb == *-dbgsym_* ]] || debs+=("$deb")
done
printf '%s\n' "${debs[@]##*/}"

step "lintian on the source and the binary packages"
changes=("$work"/*.changes)
grep -q '\.dsc$' "${changes[0]}" || fail "${changes[0]##*/} holds no source package"
# Notes (I:, P:) are shown; each one left is overridden in debian/ with the reason.
findings=$(lintian -I --pedantic --fail-on error,warning "${changes[@]}" 2>&1) \
  || { echo "$findings"; fail "lintian found errors or warnings"; }
grep -v "running with root privileges" <<< "$findings" || true

step "installing"
if [ "${CI:-}" = true ]; then
  root=
  # --reinstall: a machine that ran this before has the same version
  # installed, which apt would otherwise keep in place of the new build.
  DEBIAN_FRONTEND=noninteractive apt-get install --reinstall -y -qq --no-install-recommends "${debs[@]}" > /dev/null
else
  root=$work/root
  for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done
  triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  export PATH=$root/usr/bin:$PATH
  export LD_LIBRARY_PATH=$root/usr/lib/$triplet
  export PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_LIBDIR=$root/usr/lib/$triplet/pkgconfig
  export CMAKE_PREFIX_PATH=$root/usr
fi
installed() { echo "$root$1"; }
for program in rmk40mon rmk40ctl rmk40sim; do
  [ "$(command -v $program)" = "$(installed /usr/bin/$program)" ] || fail "$program is not the installed one"
done
[ -f "$(installed /usr/share/rmk40mon/Rmk40.html)" ] || fail "the help document is not installed"

step "the example client, with pkg-config and with find_package"
cp examples/read_temperature.c examples/CMakeLists.txt "$work/"
# shellcheck disable=SC2046  # pkg-config's words are separate arguments
cc -Wall -Werror -o "$work/read_temperature_pc" "$work/read_temperature.c" $(pkg-config --cflags --libs rmk40)
cmake -S "$work" -B "$work/example-build" > /dev/null
cmake --build "$work/example-build" > /dev/null

step "the example client and the versions, against the installed simulator"
link=$work/com1
control=$work/sim.sock
rmk40sim --link "$link" --control "$control" --no-drift < /dev/null > "$work/sim.log" 2>&1 &
sim=$!
trap 'kill $sim 2> /dev/null || true' EXIT
for _ in $(seq 300); do [ -S "$control" ] && [ -e "$link" ] && break; sleep 0.1; done
rmk40sim --control "$control" --send "temp 41C" > /dev/null
export RMK40_COM1=$link
for client in "$work/read_temperature_pc" "$work/example-build/read_temperature"; do
  out=$("$client") || fail "$client: $out"
  [ "$out" = "41 °C" ] || fail "$client printed '$out', the simulator holds 41 °C"
done
for program in rmk40mon rmk40sim; do
  [ "$($program --version)" = "$program $(dpkg-parsechangelog -l debian/changelog -S Version)" ] \
    || fail "$program --version is not the package version"
done
rmk40sim --control "$control" --send quit > /dev/null
wait "$sim" || fail "the simulator did not end cleanly"
trap - EXIT

step "the autopkgtest's scripts against the installed packages"
tests=$(sed -n 's/^Tests: *//p' debian/tests/control)
[ -d exporter ] || tests=$(grep -vx exporter-metrics <<< "$tests")
for test in $tests; do
  AUTOPKGTEST_TMP=$work bash "debian/tests/$test" || fail "autopkgtest $test failed"
done

step "desktop entry, AppStream data, service unit"
desktop-file-validate "$(installed /usr/share/applications/de.rmk40.rmk40mon.desktop)"
appstreamcli validate --no-net "$(installed /usr/share/metainfo/de.rmk40.rmk40mon.metainfo.xml)"
unit=$(installed /lib/systemd/system/rmk40-exporter@.service)
if [ -d exporter ]; then
  [ -f "$unit" ] || fail "the exporter's unit is not installed"
  # A template is verified as one of its instances.
  mkdir -p "$work/units"
  cp "$unit" "$work/units/rmk40-exporter@COM1.service"
  if [ -n "$root" ]; then sed -i "s|/usr/bin/|$root/usr/bin/|g" "$work/units/rmk40-exporter@COM1.service"; fi
  systemd-analyze verify "$work/units/rmk40-exporter@COM1.service"
fi

step "manual pages"
pages=0
while IFS= read -r page; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
  pages=$((pages + 1))
done < <(find "$(installed /usr/share/man)" -name '*.gz' -path '*/man[1-8]/*' \( -name 'rmk40*' -o -name 'RMK40*' \))
[ "$pages" -ge 29 ] || fail "only $pages manual pages installed"
echo "$pages manual pages render without warnings"
echo "packages checked"
