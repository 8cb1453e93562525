#!/bin/sh
# Cross-checks "ocdinfo addr2line" against GNU addr2line's answers recorded when the
# fixture was made: for every statement address, the same file base name and line.
# With -f, each answer also names the function that GNU nm's listing places there: the
# t or T symbol at the highest address not above the statement (local labels ".L..."
# that the assembler kept are no functions). With -o, ocdinfo reads OCD, a copy of
# FIXTURE.ocd elsewhere, instead of FIXTURE.ocd.
# Usage: addr2line_crosscheck.sh [-f] [-o OCD] OCDINFO FIXTURE (without extension)
set -eu
functions=false ocd=""
if [ "$1" = -f ]; then functions=true; shift; fi
if [ "$1" = -o ]; then ocd=$2; shift 2; fi
ocdinfo=$1 fixture=$2
ocd=${ocd:-$fixture.ocd}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if $functions; then
  # "0xADDRESS FUNCTION FILE:LINE" from the two recordings; nm's listing is sorted by
  # address (eight hex digits) and so are the statements.
  awk 'NR == FNR { if ($2 ~ /^[tT]$/ && $3 !~ /^\.L/) { at[++n] = "0x" $1; name[n] = $3 } next }
       { while (i < n && at[i + 1] <= $1) i++
         print $1, (i > 0 ? name[i] : "??"), $2 }' "$fixture.nm" "$fixture.addr2line" \
    > "$work/expected"
  flags="-a -p -f"
  tail='s|^(0x[0-9a-f]+): ([^ ]+) at (.*[/\\])?([^/\\]*)$|\1 \2 \4|'
else
  cp "$fixture.addr2line" "$work/expected"
  flags="-a -p"
  tail='s|^(0x[0-9a-f]+): (.*[/\\])?([^/\\]*)$|\1 \3|'
fi
# Addresses go in on stdin, as a coprocess would send them.
cut -d' ' -f1 "$fixture.addr2line" | "$ocdinfo" addr2line -e "$ocd" $flags |
  sed -E "$tail" > "$work/actual"
if ! diff -u "$work/expected" "$work/actual"; then
  echo "ocdinfo addr2line $flags disagrees with GNU addr2line and nm on $ocd" >&2
  exit 1
fi
echo "$(wc -l < "$work/expected") addresses agree"
