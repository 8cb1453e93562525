#!/bin/sh
# Compares the symbols of a fixture as ocdinfo finds them with GNU nm's listing of the
# same ELF, recorded when the fixture was made (FIXTURE.nm: "ADDRESS TYPE NAME").
#   - every global (T, D, B, R) is in the global scope at its address, and the global
#     scope holds nothing else;
#   - every local (t, d, b, r) is found from the scope of its own address, at its address.
# Usage: nm_crosscheck.sh OCDINFO FIXTURE.ocd
set -eu
ocdinfo=$1 fixture=$2
recorded=${fixture%.ocd}.nm
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "NAME BANK:OFFSET" as ocdinfo prints an address: nm's eight hex digits split in two
# halves, the bank without leading zeros.
pair='function pair(a,  b) { b = substr(a, 1, 4); sub(/^0+/, "", b); return (b == "" ? "0" : b) ":" substr(a, 5, 4) }'
awk "$pair"' $2 ~ /^[TDBR]$/ { print $3, pair($1) }' "$recorded" | LC_ALL=C sort > "$work/expected"
"$ocdinfo" symbols "$fixture" 2> "$work/messages" | awk '/^  / { print $1, $2 }' |
  LC_ALL=C sort > "$work/actual"
if [ -s "$work/messages" ]; then
  cat "$work/messages" >&2
  echo "loading $fixture printed messages" >&2
  exit 1
fi
if ! diff -u "$work/expected" "$work/actual"; then
  echo "global symbols of $fixture differ from nm" >&2
  exit 1
fi

failures=0
awk "$pair"' $2 ~ /^[tdbr]$/ { print $1, $3, pair($1) }' "$recorded" > "$work/locals"
while read -r address name location; do
  want="$name $location"
  got=$("$ocdinfo" symbols "$fixture" --at "0x$address" "$name" 2>/dev/null | awk '{ print $1, $2 }')
  if [ "$got" != "$want" ]; then
    echo "local $name at 0x$address: expected '$want', ocdinfo says '$got'" >&2
    failures=$((failures + 1))
  fi
done < "$work/locals"
[ "$failures" -eq 0 ] || { echo "$failures local symbols of $fixture differ from nm" >&2; exit 1; }
echo "$(wc -l < "$work/expected") globals and $(wc -l < "$work/locals") locals agree with nm"
