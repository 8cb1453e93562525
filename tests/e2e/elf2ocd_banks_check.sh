#!/bin/sh
# elf2ocd on a program whose units lie in several banks, as a program compiled with
# -ffunction-sections and packed into banks first-fit does: tests/fixtures/src/banks,
# points.c with norm, zero and later in bank 1 and shift, which comes before later in the
# source, in bank 2, followed by main.c's main. Built with -falign-functions=1, so that
# zero (3 bytes, shorter than the reader's block end) runs right into later.
#   - the conversion passes tests/fixtures/check_stabs.py: one stab section per unit and
#     bank, each from its first function to its end;
#   - ocdinfo reads every stab record (none skipped) and finds the five functions;
#   - addr2line -f answers as GNU addr2line does on the ELF (stab_addr2line_check.sh);
#   - the parameters of later and shift, whose pointer types GCC defined in the records
#     of a function in the other bank, are "struct point *";
#   - elf2ocd refuses zero at the start of its bank (its block end would lie in the bank
#     before) and functions of a unit out of the order of its stabs in a bank.
# Usage: elf2ocd_banks_check.sh OCDINFO ROOT (the repository's folder)
set -eu
ocdinfo=$1 root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failed=0
fail() {
  echo "$*" >&2
  failed=1
}

for debug in stabs dwarf; do
  flag=$([ "$debug" = stabs ] && echo -gstabs || echo -g)
  for unit in points main; do
    i686-linux-gnu-gcc -m32 "$flag" -O2 -fno-pie -ffreestanding \
      -fno-asynchronous-unwind-tables -fno-stack-protector -fno-reorder-blocks-and-partition \
      -fno-reorder-functions -ffunction-sections -falign-functions=1 \
      -c "$root/tests/fixtures/src/banks/$unit.c" -o "$unit-$debug.o" 2> /dev/null
  done
done
# link DEBUG FUNCTION...: DEBUG.elf from the objects built with stabs or DWARF, with the
# functions of points.c named in bank 1 in that order.
link() {
  debug=$1
  shift
  bank1=""
  for function in "$@"; do bank1="$bank1 points-$debug.o(.text.$function)"; done
  cat > "$debug.ld" <<EOF
ENTRY(main)
SECTIONS {
  .text.bank1 0x10000 : {$bank1 }
  .text.bank2 0x20000 : { points-$debug.o(.text.shift) main-$debug.o(.text.main) *(.text) }
  /DISCARD/ : { *(.comment .note .note.* .eh_frame) }
}
EOF
  i686-linux-gnu-ld -m elf_i386 -T "$debug.ld" -o "$debug.elf" "points-$debug.o" "main-$debug.o"
}
link stabs norm zero later
link dwarf norm zero later

"$root/tools/elf2ocd/elf2ocd.py" stabs.elf banks.ocd --mark-compiled \
  --statements statements
"$root/tests/fixtures/check_stabs.py" banks.ocd > /dev/null || fail "check_stabs failed"
"$ocdinfo" summary banks.ocd > summary
grep -qx 'skipped stab records: 0' summary || fail "summary: stab records skipped"
grep -qx '  functions: 5' summary || fail "summary: not 5 functions"
sh "$root/tests/e2e/stab_addr2line_check.sh" "$ocdinfo" stabs.elf dwarf.elf banks.ocd statements ||
  failed=1

# FUNCTION PARAMETER: the parameter's type at the function's first address.
while read -r function parameter; do
  at=$(i686-linux-gnu-nm stabs.elf | awk -v f="$function" '$3 == f { print $1 }')
  type=$("$ocdinfo" --chip KX1A symbols banks.ocd --at "0x$at" "$parameter" | sed 's/.* type //')
  [ "$type" = "struct point *" ] || fail "$function: $parameter has type '$type'"
done <<EOF
later p
shift p
EOF

# BANK-1 FUNCTIONS | REFUSAL
while IFS='|' read -r functions refusal; do
  link stabs $functions
  if "$root/tools/elf2ocd/elf2ocd.py" stabs.elf refused.ocd 2> errors; then
    fail "bank 1 with $functions was converted"
  fi
  grep -qxF "elf2ocd: stabs.elf: $refusal" errors || fail "bank 1 with $functions: $(cat errors)"
done <<EOF
zero norm later|function zero is 3 bytes and starts 0 bytes into its bank: its block would end in the bank before
norm later zero|later at 0x10012 lies before zero at 0x1001e, which comes first in the stabs: the functions of a unit must lie in the order of its stabs within each bank
EOF
exit $failed
