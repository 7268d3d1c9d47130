#!/usr/bin/env bash
# Builds RMK40.DLL and its programs for 32- and 64-bit Windows with Debian's
# mingw-w64 and packs a zip per architecture:
#   rmk40-<version>-windows-x86_64.zip, rmk40-<version>-windows-i686.zip
# with RMK40.DLL, its import libraries (libRMK40.dll.a for MinGW, RMK40.lib
# for MSVC), rmk40.h, rmk40ctl.exe where it is built, the C example and
# README-Windows.txt.
# Usage: scripts/windows-zip.sh [out-dir] [build-root]
#   out-dir     where the zips go (default: .)
#   build-root  holds a cross build per architecture, build-root/<arch>,
#               configured here when missing (default: build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
out=$(realpath -m "${1:-.}")
root=$(realpath -m "${2:-build-windows}")
version=$(sed -n 's/^project(RMK40 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir -p "$out"
[ -f scripts/ccache-env.sh ] && source scripts/ccache-env.sh
launchers=()
if command -v ccache > /dev/null; then
  launchers=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
for arch in x86_64 i686; do
  build=$root/$arch
  if [ ! -f "$build/CMakeCache.txt" ]; then
    # The Linux compiler flags of the environment are not for mingw-w64.
    env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS \
      cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64-$arch.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DRMK40_WERROR=ON "${launchers[@]}" > /dev/null
  fi
  cmake --build "$build" -j"${RMK40_JOBS:-4}" > /dev/null
  name=rmk40-$version-windows-$arch
  dir=$stage/$name
  mkdir -p "$dir"
  cp "$build/bin/RMK40.DLL" "$build/driver/libRMK40.dll.a" "$build/driver/RMK40.lib" \
    driver/include/rmk40.h examples/read_temperature.c "$dir/"
  [ -f "$build/bin/rmk40ctl.exe" ] && cp "$build/bin/rmk40ctl.exe" "$dir/"
  # Notepad reads CR LF.
  sed 's/$/\r/' packaging/windows/README-Windows.txt > "$dir/README-Windows.txt"
  rm -f "$out/$name.zip"
  (cd "$stage" && zip -qrX "$out/$name.zip" "$name")
  echo "$out/$name.zip"
done
