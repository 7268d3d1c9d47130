# Sourced by the build scripts: every CMake build of this tree goes through
# ccache when it is installed, the Debian package build included (CMake takes
# the launcher from the environment at its first configure, and
# dpkg-buildpackage passes the environment on to debhelper's CMake).
#
# The cache lies where it outlives a clone: CI makes a fresh clone for every
# run. Paths under CCACHE_BASEDIR are hashed relative to the build folder and
# the folder itself is not hashed, so a clone in another folder, and the
# package build in its own copy of the tree, hit the same entries.
if command -v ccache > /dev/null; then
  if [ -z "${CCACHE_DIR:-}" ] && [ "$(id -u)" -eq 0 ]; then
    export CCACHE_DIR=/var/cache/ccache  # root's CI runs; others keep ccache's own ~/.cache/ccache
  fi
  # A base folder that the tree does not lie in would put absolute paths
  # into the hashes: then nothing is shared between folders.
  tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  case "$tree/" in
  "${CCACHE_BASEDIR:-/nowhere}"/*) ;;
  *) export CCACHE_BASEDIR=$tree ;;
  esac
  unset tree
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
  export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
  export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
fi
