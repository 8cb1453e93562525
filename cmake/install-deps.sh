#!/bin/sh
# Installs the Debian packages that a build needs, when they are missing.
#   install-deps.sh tools     the library, ocdinfo and the demo: compiler, CMake, Ninja and
#                             the JSON and command-line libraries
#   install-deps.sh native    besides, for the tests: GoogleTest, Google Benchmark, Python,
#                             pkg-config, locales; the GNU toolchain for 32-bit x86 and
#                             python3-pyelftools, with which the walk-through test builds a
#                             program and converts it (tools/elf2ocd)
#   install-deps.sh windows   the 32-bit MinGW cross compiler and Wine
set -eu

tools="cmake ninja-build g++ nlohmann-json3-dev libcli11-dev"
native="$tools libgtest-dev libbenchmark-dev python3 pkgconf locales
        gcc-i686-linux-gnu binutils-i686-linux-gnu python3-pyelftools"
windows="g++-mingw-w64-i686 wine wine32:i386"

missing() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

case "${1:-native}" in
  tools) wanted=$tools ;;
  native) wanted=$native ;;
  windows) wanted=$windows ;;
  *) echo "usage: $0 tools|native|windows" >&2; exit 2 ;;
esac

need=$(missing $wanted)
[ -z "$need" ] && exit 0

if [ "$(id -u)" != 0 ]; then
  echo "missing packages: $need (install them as root)" >&2
  exit 1
fi
if [ "${1:-native}" = windows ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq $need
