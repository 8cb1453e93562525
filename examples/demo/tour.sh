#!/bin/sh
# What "make demo" shows: where the library, the tool and the demo program were built,
# then the library at work on a real compiled program, and the demo program's encrypted
# symbol file. Every command is printed before its answer, ready to be tried by hand.
#
#   examples/demo/tour.sh BUILD_DIR
#
# Stops at the first command that fails: a load that fails or an address, symbol or type
# that is not there makes ocdinfo exit with 1.
set -eu

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
ocdinfo=$build/tools/ocdinfo/ocdinfo
demo=$build/examples/demo

# The program: three C units compiled by GCC for 32-bit x86 with -gstabs and converted by
# tools/elf2ocd with --mark-compiled, for the KX1A family.
fixtures=$repo/tests/fixtures
program=stabs-O0-marked.ocd
chip=KX1A
# Statements of main, layered (main.c), spread (numbers.c) and of walk's loop (shapes.c).
addresses="0x10121 0x10060 0x1047f 0x105c0"
function=walk
in_function=0x105c0

heading() {
  printf '\n== %s\n' "$*"
}

# Prints the command as one types it in the fixtures' folder, then runs it there.
run() {
  printf '$ ocdinfo %s\n' "$*"
  (cd "$fixtures" && "$ocdinfo" "$@")
}

heading "Built"
echo "library  $build/libdbginfo.so"
echo "tool     $ocdinfo"
echo "demo     $demo/demo.ocd (its symbol file encrypted: $demo/encrypted/demo.dbi)"

heading "A real program: tests/fixtures/$program ($chip family)"
run --chip "$chip" summary "$program"

heading "Addresses answered with function, file and line"
# shellcheck disable=SC2086
run --chip "$chip" addr2line -e "$program" -f -p -a $addresses

heading "The function $function and its scope"
run --chip "$chip" functions "$program" "^$function\$"
echo
echo "From $in_function, inside the loop, a host finds the loop's block, then the function's"
echo "parameters and locals, the file's statics and the globals:"
run --chip "$chip" symbols "$program" --at "$in_function"

heading "Its memory: banks, sections, functions and the bytes that line records cover"
run --chip "$chip" map "$program"

heading "The demo program's symbol file, encrypted with ocdinfo crypt"
run crypt check "$demo/encrypted/demo.dbi"
run symbols "$demo/encrypted/demo.ocd" --at 0x12004 PORT_A TIMER MAIN_FLAG
