#!/bin/sh
# Follows the README's walk-through "Debug your own GCC-built program": writes its files
# and runs its commands as the README shows them (the blocks of that section: a block after
# a line that ends in "`FILE`:" is the file FILE, a "sh" block runs in order, the "console"
# blocks only show a session), then checks ocdinfo's answers on the converted program
# against the GNU tools on the same ELF:
#   - summary: the chip is KX1A, every function symbol of nm is a function, no stab
#     record was skipped;
#   - functions: each begins where nm places its symbol;
#   - addr2line -f at every statement address (elf2ocd --statements): the function, file
#     and line that GNU addr2line -f answers;
#   - symbols --at inside the loop of blink and inside the loop of pause: the parameters
#     and locals of that function, the file static at its nm address, and not those of
#     the other function.
# Usage: walkthrough_check.sh OCDINFO ROOT (the repository's folder)
set -eu
ocdinfo=$1 root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in i686-linux-gnu-gcc i686-linux-gnu-ld i686-linux-gnu-nm i686-linux-gnu-addr2line; do
  if ! command -v "$tool" > /dev/null; then
    echo "$tool is missing: make deps installs it" >&2
    exit 1
  fi
done

awk -v work="$work" '
  /^## / { inside = ($0 == "## Debug your own GCC-built program"); next }
  !inside { next }
  fence == "" && /^```/ {
    fence = substr($0, 4)
    if (fence == "sh") target = work "/steps.sh"
    else if (fence == "console") target = ""
    else if (file != "") target = work "/" file
    else {
      print "README: a \"" fence "\" block with no file name before it" > "/dev/stderr"
      exit 1
    }
    next
  }
  fence != "" && /^```$/ { fence = ""; file = ""; next }
  fence != "" { if (target != "") print > target; next }
  NF { file = match($0, /`[^` ]+`:$/) ? substr($0, RSTART + 1, RLENGTH - 3) : "" }
' "$root/README.md"
for file in blink.c blink.ld steps.sh; do
  if [ ! -s "$work/$file" ]; then
    echo "README: the walk-through has no $file" >&2
    exit 1
  fi
done

cd "$work"
PATH=$(dirname "$ocdinfo"):$root/tools/elf2ocd:$PATH
export PATH
sh -eu steps.sh 2> steps.errors || { cat steps.errors >&2; exit 1; }
failed=0
fail() {
  echo "$*" >&2
  failed=1
}
query() {
  ocdinfo --chip KX1A "$@"
}

# An address of nm as ocdinfo writes it: BANK:OFFSET.
bank_offset() {
  printf '%x:%04x' $((0x$1 >> 16)) $((0x$1 & 0xffff))
}
i686-linux-gnu-nm blink.elf > symbols
awk '$2 ~ /^[tT]$/ { print $1, $3 }' symbols | while read -r address name; do
  echo "$name $(bank_offset "$address")"
done | sort > nm.functions
query summary blink.ocd > summary.txt || fail "summary: status $?"
grep -qx 'chip: KX1A (family [0-9]*)' summary.txt || fail "summary: not read as KX1A"
grep -qx "  functions: $(wc -l < nm.functions)" summary.txt ||
  fail "summary: not the $(wc -l < nm.functions) functions of nm"
grep -qx 'skipped stab records: 0' summary.txt || fail "summary: stab records skipped"

query functions blink.ocd | sed -E 's/^([^(]+)\([^)]*\) ([0-9a-f]+:[0-9a-f]+)-.*/\1 \2/' |
  sort > ocdinfo.functions
diff -u nm.functions ocdinfo.functions || fail "functions: not where nm places them"

elf2ocd.py blink.elf /dev/null --mark-compiled --statements statements
# Both as "ADDRESS FUNCTION FILE:LINE" with the file's base name.
answers() {
  paste -d' ' - - - | sed -E 's| [^ ]*/| |; s| \(discriminator [0-9]+\)$||'
}
i686-linux-gnu-addr2line -a -f -e blink.elf < statements | answers > gnu.lines
query addr2line -a -f -e blink.ocd < statements | answers > ocdinfo.lines
if [ ! -s gnu.lines ] || ! diff -u gnu.lines ocdinfo.lines; then
  fail "addr2line: ocdinfo disagrees with GNU addr2line"
fi

# The first statement of a source line (found by its text), from GNU addr2line's answers.
address_of() {
  line=$(grep -nF "$1" blink.c | cut -d: -f1)
  awk -v at="blink.c:$line" '$3 == at { print $1; exit }' gnu.lines
}
pause_loops=$(bank_offset "$(awk '$3 == "pause_loops" { print $1 }' symbols)")
# SOURCE TEXT | NAME | ANSWER: "class C type T" (storage class 8: in the frame), with
# "at BANK:OFFSET " before it for a static (class 2), or "none"
while IFS='|' read -r text name expected; do
  at=$(address_of "$text")
  answer=$(query symbols blink.ocd --at "$at" "$name" 2> /dev/null |
    awk '{ type = $0; sub(/.* type /, "", type)
           printf "%sclass %s type %s", ($4 == 2 ? "at " $2 " " : ""), $4, type }')
  [ -n "$answer" ] || answer=none
  [ "$answer" = "$expected" ] || fail "symbols --at $at ($text) $name: $answer, expected $expected"
done <<EOF
port_a ^= 1;|n|class 8 type int
port_a ^= 1;|times|class 8 type int
port_a ^= 1;|pause_loops|at $pause_loops class 2 type unsigned int
port_a ^= 1;|loops|none
port_a ^= 1;|i|none
i++)|loops|class 8 type unsigned int
i++)|i|class 8 type unsigned int
i++)|pause_loops|at $pause_loops class 2 type unsigned int
i++)|n|none
i++)|times|none
EOF
exit $failed
