#!/usr/bin/env bash
# Runs the cross-built minimal host under Wine with the cross-built DLL, on the fixture
# of the native build, and compares its output with examples/host/expected.txt (the
# expectation the native run meets too). Also checks the DLL's exports, runtime
# dependencies and version resource, and that its load errors come out of its string
# resources.
#
#   tests/windows/run_host_under_wine.sh NATIVE_BUILD_DIR WINDOWS_BUILD_DIR
#
# The Wine prefix lives in WINDOWS_BUILD_DIR/wine-prefix and is made on first use.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 NATIVE_BUILD_DIR WINDOWS_BUILD_DIR" >&2
  exit 2
fi

repo=$(cd "$(dirname "$0")/../.." && pwd)
native=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
expected=$repo/examples/host/expected.txt
fixture=$native/examples/host/host_fixture.ocd
soak_fixture=$repo/tests/fixtures/many-O0.ocd
dll=$windows/dbginfo.dll
host=$windows/examples/host/dbginfo_host.exe
version_header=$windows/include/dbginfo/version.h
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
strings=${STRINGS:-i686-w64-mingw32-strings}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for file in "$expected" "$fixture" "$soak_fixture" "$dll" "$host" "$version_header"; do
  if [ ! -f "$file" ]; then
    echo "missing $file (build the native and the Windows tree first)" >&2
    exit 2
  fi
done

# --- The DLL as a file: exactly the two entry points, undecorated, no runtime DLLs.
exports=$("$objdump" -p "$dll" |
  sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort)
wanted_exports=$(printf '%s\n' LoadDBGInfoDB LoadDBGInfoDB2)
if [ "$exports" != "$wanted_exports" ]; then
  fail "dbginfo.dll exports"
  diff -u --label wanted <(echo "$wanted_exports") --label dbginfo.dll <(echo "$exports") || true
fi
for binary in "$dll" "$host"; do
  runtime=$("$objdump" -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p' |
    grep -iE '^(libstdc\+\+|libgcc|libwinpthread)' || true)
  if [ -n "$runtime" ]; then
    fail "$(basename "$binary") needs runtime DLLs: $runtime"
  fi
done

# --- The project's version in the DLL's version resource (its UTF-16 strings).
version=$(sed -n 's/^#define DBGINFO_VERSION "\(.*\)"$/\1/p' "$version_header")
resource=$("$strings" -el "$dll")
for key in FileVersion ProductVersion; do
  value=$(echo "$resource" | sed -n "/^$key\$/{n;p;q}")
  if [ -z "$version" ] || [ "$value" != "$version" ]; then
    fail "dbginfo.dll: $key is '$value', not the project's version '$version'"
  fi
done

# --- A Wine prefix of our own, made quietly on first use.
export WINEPREFIX=$windows/wine-prefix
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree=;mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  if ! WINEARCH=win32 timeout -k 10 600 wineboot -i >"$windows/wineboot.log" 2>&1; then
    cat "$windows/wineboot.log" >&2
    echo "cannot make the Wine prefix $WINEPREFIX" >&2
    exit 2
  fi
  timeout -k 10 120 wineserver -w || true
fi

# The library resolves relative source names against the folder above its own, as in
# an installation where it lives in bin\: give it that layout.
work=$windows/host_test
rm -rf "$work"
mkdir -p "$work/bin"
cp "$dll" "$work/bin/dbginfo.dll"

dll_w=$(timeout -k 10 60 winepath -w "$work/bin/dbginfo.dll")
fixture_w=$(timeout -k 10 60 winepath -w "$fixture")
soak_fixture_w=$(timeout -k 10 60 winepath -w "$soak_fixture")

status=0
timeout -k 10 120 wine "$host" "$dll_w" "$fixture_w" >"$work/stdout.txt" 2>"$work/stderr.txt" ||
  status=$?
tr -d '\r' <"$work/stdout.txt" >"$work/actual.txt"
tr -d '\r' <"$expected" >"$work/expected.txt"

if [ "$status" -ne 0 ]; then
  fail "dbginfo_host.exe exited with $status"
  cat "$work/stderr.txt" >&2
fi
if ! diff -u --label expected.txt "$work/expected.txt" --label "dbginfo_host.exe under Wine" \
  "$work/actual.txt"; then
  fail "output differs from $expected"
fi
# The Windows build has no compiled-in texts: this line can only come from the DLL's
# string resources.
if ! grep -qx 'ERROR : Input file not exist!' "$work/actual.txt"; then
  fail "no load error from the string resources"
fi

# A host loads and releases all day: over fifty rounds through the DLL, the last 25 must
# not raise the peak working set by more than a quarter of what one load takes. A leak
# of a share of each load raises it round after round, the second half as much as the
# first; Wine's heap settles within the first rounds, by up to a few dozen pages that
# differ from run to run, and then stays.
soak=$(timeout -k 10 300 wine "$host" --repeat 50 "$dll_w" "$soak_fixture_w" 2>"$work/soak-stderr.txt" |
  tr -d '\r') || fail "dbginfo_host.exe --repeat exited with an error"
echo "$soak"
before=$(echo "$soak" | sed -n 's/.*before loading: \([0-9]*\) KiB.*/\1/p')
first=$(echo "$soak" | sed -n 's/.*round 1: \([0-9]*\) KiB.*/\1/p')
middle=$(echo "$soak" | sed -n 's/.*round 25: \([0-9]*\) KiB.*/\1/p')
last=$(echo "$soak" | sed -n 's/.*round 50: \([0-9]*\) KiB.*/\1/p')
if [ -z "$before" ] || [ -z "$first" ] || [ -z "$middle" ] || [ -z "$last" ] ||
  [ $((4 * (last - middle))) -gt $((first - before)) ]; then
  fail "the peak working set grew over repeated loads: $soak"
fi

timeout -k 10 60 wineserver -w || true

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "dbginfo_host.exe under Wine matches $expected"
