#!/bin/sh
# Checks the parameters and locals of a program whose stabs come from assembler stab
# files: FIXTURE.locals, recorded from the same stabs when the fixture was made, holds
# "FUNCTION 0xADDRESS NAME..." for each block start of each function (the first one with
# the function's parameters); "ocdinfo symbols --at ADDRESS NAME..." on a copy of the .ocd
# in a release folder that lists the stab files (see stabfile_release.sh) must find every
# NAME from the scope at ADDRESS, climbing to the scopes around it.
# Usage: stabfile_locals_check.sh OCDINFO FIXTURE (without extension)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
ocdinfo=$1 fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/stabfile_release.sh"
ocd=$(release_folder "$work" "$fixture")

checked=0 failures=0
while read -r function address names; do
  set -- $names
  status=0
  "$ocdinfo" symbols "$ocd" --at "$address" "$@" < /dev/null > "$work/found" \
    2> "$work/errors" || status=$?
  # One line per name found, in the order asked: "NAME BANK:OFFSET class ...".
  printf '%s\n' "$@" > "$work/wanted"
  if [ "$status" -ne 0 ] || ! awk '{ print $1 }' "$work/found" | cmp -s - "$work/wanted"; then
    echo "$function at $address: expected $*, ocdinfo (status $status) found" \
      "'$(awk '{ print $1 }' "$work/found" | tr '\n' ' ')'" >&2
    cat "$work/errors" >&2
    failures=$((failures + 1))
  fi
  checked=$((checked + $#))
done < "$fixture.locals"
[ "$checked" -gt 0 ] || { echo "$fixture.locals lists no names" >&2; exit 1; }
[ "$failures" -eq 0 ] || { echo "$failures blocks of $fixture miss parameters or locals" >&2; exit 1; }
echo "$checked parameters and locals found"
