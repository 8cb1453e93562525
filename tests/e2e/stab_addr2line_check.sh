#!/bin/sh
# Cross-checks "ocdinfo addr2line -f" on a converted program against GNU addr2line -f on
# the ELF built with -gstabs that it was converted from, at every statement address
# (elf2ocd --statements), sent on stdin: the same function, file base name and line
# (GNU's "(discriminator N)" dropped).
# One difference is intended: GNU finds a function's lines by reading its stab records
# up to those of the function that follows it in address order; when those come first
# in the stabs (the linker placed the function after one that comes later in its unit,
# as a first-fit bank layout does), GNU reads none and answers "FILE:?" with whatever
# file was current at the function's start. At those addresses the file and line are
# checked against GNU addr2line on DWARF-ELF, the same code built with -g.
# Usage: stab_addr2line_check.sh OCDINFO ELF DWARF-ELF OCD STATEMENTS
set -eu
ocdinfo=$1 elf=$2 dwarf=$3 ocd=$4 statements=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "ADDRESS FUNCTION FILE:LINE" with the file's base name.
answers() {
  paste -d' ' - - - | sed -E 's| [^ ]*/| |; s| \(discriminator [0-9]+\)$||'
}
i686-linux-gnu-addr2line -a -f -e "$elf" < "$statements" | answers > "$work/gnu"
i686-linux-gnu-addr2line -a -f -e "$dwarf" < "$statements" | answers > "$work/dwarf"
"$ocdinfo" addr2line -a -f -e "$ocd" < "$statements" | answers > "$work/actual"
if [ ! -s "$work/gnu" ]; then
  echo "GNU addr2line answered nothing on $elf" >&2
  exit 1
fi
# GNU's function with DWARF's file and line where the stabs gave GNU no line.
paste -d' ' "$work/gnu" "$work/dwarf" |
  awk '$3 ~ /:\?$/ { print $1, $2, $6; next } { print $1, $2, $3 }' > "$work/expected"
if ! diff -u "$work/expected" "$work/actual"; then
  echo "ocdinfo addr2line -f disagrees with GNU addr2line on $ocd" >&2
  exit 1
fi
echo "$(wc -l < "$work/expected") addresses agree," \
  "$(grep -c ':?$' "$work/gnu" || true) of them with the DWARF build where GNU found no stab line"
