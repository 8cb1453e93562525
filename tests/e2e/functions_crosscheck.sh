#!/bin/sh
# Compares the function table of a stabs fixture with GNU nm's listing of the same ELF,
# recorded when the fixture was made (FIXTURE.nm: "ADDRESS TYPE NAME"): every function
# symbol (t or T) is in "ocdinfo functions" under its name at its address, and no other
# function is. Every function of these fixtures comes from a C unit compiled with stabs.
# Usage: functions_crosscheck.sh OCDINFO FIXTURE (without extension)
set -eu
ocdinfo=$1 fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk '$2 ~ /^[tT]$/ { print $3, $1 }' "$fixture.nm" | LC_ALL=C sort > "$work/expected"
# "NAME(PARAMETERS) BEGIN-END body ...": the begin pair "1:0022" becomes "00010022".
"$ocdinfo" functions "$fixture.ocd" > "$work/functions"
awk '{
  match($0, / [0-9a-f]+:[0-9a-f]+-[0-9a-f]+:[0-9a-f]+ body /)
  split(substr($0, RSTART + 1, RLENGTH), range, /[-:]/)
  bank = substr("0000" range[1], length(range[1]) + 1)
  print substr($0, 1, index($0, "(") - 1), bank range[2]
}' "$work/functions" | LC_ALL=C sort > "$work/actual"
if ! diff -u "$work/expected" "$work/actual"; then
  echo "the functions of $fixture.ocd differ from nm's function symbols" >&2
  exit 1
fi
echo "$(wc -l < "$work/expected") functions agree with nm"
