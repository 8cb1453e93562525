#!/bin/sh
# Installs the build into a temporary prefix and uses it as a program outside this
# project would: the minimal host and the smallest linking program, each built once
# through the CMake package and once through pkg-config. The host's answers are those
# of examples/host/expected.txt; the relative source names of the demo program resolve
# under the prefix, through the installed library and through the installed ocdinfo.
# Usage: install_check.sh SOURCE_DIR BUILD_DIR DEMO.ocd HOST_FIXTURE.ocd
set -u
source_dir=$1 build_dir=$2 demo=$3 host_fixture=$4
work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }
quiet() { "$@" > "$work/log" 2>&1 || { cat "$work/log" >&2; fail "$*"; }; }

quiet cmake --install "$build_dir" --prefix "$prefix"
for file in lib/libdbginfo.so include/dbginfo/dbginfo.h include/dbginfo/version.h \
    bin/ocdinfo lib/cmake/dbginfo/dbginfoConfig.cmake lib/cmake/dbginfo/dbginfoConfigVersion.cmake \
    lib/pkgconfig/dbginfo.pc share/doc/dbginfo/LICENSE; do
  [ -e "$prefix/$file" ] || fail "cmake --install wrote no $file"
done
library=$prefix/lib/libdbginfo.so

# check_host HOST: its answers through the installed library.
check_host() {
  "$1" "$library" "$host_fixture" > "$work/host.txt" 2> "$work/host-err.txt" ||
    fail "$1 exited with $?: $(cat "$work/host-err.txt")"
  diff -u "$source_dir/examples/host/expected.txt" "$work/host.txt" ||
    fail "$1 answers differently through the installed library"
}

# check_sources LISTING: the demo program's line-table sources, recorded as demo/main.c
# and demo/util.c, resolved under the prefix (the library's folder as the program found
# it: pkg-config names it lib/pkgconfig/../../lib).
check_sources() {
  while read -r path; do realpath -m "$path"; done < "$1" > "$1.real"
  for name in main.c util.c; do
    grep -qx "$prefix/demo/$name" "$1.real" || fail "$prefix/demo/$name not among: $(cat "$1")"
  done
}

# The CMake package.
quiet cmake -S "$source_dir/examples/host" -B "$work/host-cmake" -DDBGINFO_HOST_FROM_PACKAGE=ON \
  -DCMAKE_PREFIX_PATH="$prefix"
quiet cmake --build "$work/host-cmake"
check_host "$work/host-cmake/dbginfo_host"
quiet cmake -S "$source_dir/examples/consumer" -B "$work/consumer-cmake" \
  -DCMAKE_PREFIX_PATH="$prefix"
quiet cmake --build "$work/consumer-cmake"
"$work/consumer-cmake/consumer" "$demo" KX2A > "$work/sources.txt" || fail "consumer exited with $?"
check_sources "$work/sources.txt"

# pkg-config.
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
[ "$(pkg-config --modversion dbginfo)" = "$(sed -n 's/^#define DBGINFO_VERSION "\(.*\)"$/\1/p' \
  "$prefix/include/dbginfo/version.h")" ] || fail "pkg-config gives another version"
# shellcheck disable=SC2046
quiet c++ -std=c++20 -o "$work/host-pc" "$source_dir/examples/host/dbginfo_host.cpp" \
  $(pkg-config --cflags dbginfo) -ldl
check_host "$work/host-pc"
# shellcheck disable=SC2046
quiet c++ -o "$work/consumer-pc" "$source_dir/examples/consumer/consumer.cpp" \
  $(pkg-config --cflags --libs dbginfo) -Wl,-rpath,"$(pkg-config --variable=libdir dbginfo)"
"$work/consumer-pc" "$demo" KX2A > "$work/sources-pc.txt" || fail "consumer exited with $?"
check_sources "$work/sources-pc.txt"

# The installed tool resolves against the same prefix.
"$prefix/bin/ocdinfo" files "$demo" | cut -d' ' -f2 > "$work/tool-sources.txt"
check_sources "$work/tool-sources.txt"
echo "installed under $prefix and used through CMake and pkg-config"
