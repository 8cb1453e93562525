#!/bin/sh
# The host's view of a stabs fixture against gdb's: at the first address of every function
# and inside every block nested in it, FIXTURE.blocks (recorded when the fixture was made,
# see scope_queries.py) holds gdb's "whatis-at": each parameter and local that info scope
# lists there (at the first function of each unit also its file statics, and the globals),
# as gdb resolves the name from that block. "ocdinfo --chip CHIP symbols OCD --at ADDRESS
# NAME..." asks the host interfaces the same (FindScope, then FindSymbol climbing the
# enclosing scopes). Each answer becomes an item
#   0xADDRESS NAME: WHERE, length BYTES, type TYPE      (or "0xADDRESS NAME: not found")
# WHERE is "frame N" (ocdinfo: storage class 8, the stored offset + 1), "register $REG"
# (class 3, the i386 register of that stab number) or "static 0xADDRESS" (class 2, bank *
# 0x10000 + offset); BYTES is gdb's length, ocdinfo's size in bits / 8.
#
# TYPE is gdb's spelling. ocdinfo's spelling counts as the same type, and its item shows
# gdb's, when after leaving out "const", "volatile" and the parameters of function types it
#   - equals gdb's spelling, or gdb's with every typedef replaced by what it names, or
#   - has the declarator (the part from the first " *", " [" or " (") of that expansion and
#     a base that names the same: a built-in type spelled by its stab name or by the range
#     ocdinfo spells for it (table below).
# Otherwise the item shows ocdinfo's own spelling.
#
# Usage: host_scope_check.sh OCDINFO CHIP OCD BLOCKS
#            every difference from gdb must be one listed below for OCD's name
#        host_scope_check.sh OCDINFO CHIP OCD BLOCKS RECORDING
#            the host's items must be those of RECORDING (see --record)
#        host_scope_check.sh --record OCDINFO CHIP OCD BLOCKS
#            prints the host's items, sorted
set -eu
. "$(dirname "$0")/listed_differences.sh"
record=0
if [ "$1" = --record ]; then record=1; shift; fi
ocdinfo=$1 chip=$2 ocd=$3 blocks=$4 recording=${5:-}
name=$(basename "$ocd" .ocd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# FIXTURE | DIFFERENCE ("-" gdb's answer, "+" the host's) | REASONS, of:
#   shadowed      a local named like a parameter: the body scope already holds the
#                 parameter's symbol of that name and refuses a second one, so the host
#                 finds the parameter where gdb finds the local
#   nested        gdb puts the locals of a function's outermost blocks into the function's
#                 own block; the reader keeps each in the scope of its block, which the
#                 host reaches only from inside that block
#   register-parameter
#                 a parameter kept in a register: register variables (RSYM records) go to
#                 the global scopes (KX1A), never to a function's, so the parameter's
#                 stack slot in the body scope answers first
#   register-other
#                 the register variables of all functions share the global scopes, the
#                 first of each name only: this one is another function's
#   bss-address   a static without initial value (LCSYM record) keeps the whole value as the
#                 offset of its address, beside the bank taken from the value
#   global-address
#                 a global (GSYM record) takes its address from the global symbol named
#                 "_" and its name; the GNU toolchain's C symbols have no underscore, so
#                 the address is the unit's bank with offset 0
#   char-7-bit    char is the range 0..127 in the stabs, a 7-bit type: char [6] has 42 bits
#   wide-range    bounds that do not fit 32 bits (long long) read as 0: a type of size 0
#                 (gdb's own length of a stab long long is 4)
#   incomplete    the element type of shapes is a cross reference ("xsshape:") made before
#                 the structure: an incomplete type of size 0
expected_differences() {
  cat <<'EOF'
stabs-O0-marked | -0x10000 banner: static 0x30060, length 6, type char [6] | char-7-bit
stabs-O0-marked | +0x10000 banner: static 0x30060, length 5, type char [6] | char-7-bit
stabs-O0-marked | -0x10000 events: static 0x30000, length 4, type counter_t | global-address
stabs-O0-marked | +0x10000 events: static 0x10000, length 4, type counter_t | global-address
stabs-O0-marked | -0x10000 shapes: static 0x300c0, length 96, type shape_t [2] | global-address, incomplete
stabs-O0-marked | +0x10000 shapes: static 0x10000, length 0, type shape_t [2] | global-address, incomplete
stabs-O0-marked | -0x10000 ticks: static 0x30120, length 4, type int | bss-address
stabs-O0-marked | +0x10000 ticks: static 0x60120, length 4, type int | bss-address
stabs-O0-marked | -0x10022 weight: frame -4, length 2, type short | shadowed
stabs-O0-marked | +0x10022 weight: frame 12, length 4, type int | shadowed
stabs-O0-marked | -0x1005a small: frame -1, length 1, type unsigned char | nested
stabs-O0-marked | +0x1005a small: not found | nested
stabs-O0-marked | -0x1005a twice: frame -8, length 4, type int | nested
stabs-O0-marked | +0x1005a twice: not found | nested
stabs-O0-marked | -0x10067 small: frame -1, length 1, type unsigned char | nested
stabs-O0-marked | +0x10067 small: not found | nested
stabs-O0-marked | -0x10075 small: frame -1, length 1, type unsigned char | nested
stabs-O0-marked | +0x10075 small: not found | nested
stabs-O0-marked | -0x100ce twice: frame -8, length 4, type int | nested
stabs-O0-marked | +0x100ce twice: not found | nested
stabs-O0-marked | -0x100f0 calls: static 0x30124, length 4, type int | bss-address
stabs-O0-marked | +0x100f0 calls: static 0x60124, length 4, type int | bss-address
stabs-O0-marked | -0x1032d calls: static 0x30124, length 4, type int | bss-address
stabs-O0-marked | +0x1032d calls: static 0x60124, length 4, type int | bss-address
stabs-O0-marked | -0x10340 c: frame -36, length 1, type char | shadowed
stabs-O0-marked | +0x10340 c: frame 8, length 4, type int | shadowed
stabs-O0-marked | -0x10340 d: frame -72, length 8, type double | shadowed
stabs-O0-marked | +0x10340 d: frame 52, length 8, type double | shadowed
stabs-O0-marked | -0x10340 history: static 0x30140, length 16, type unsigned long long [4] | bss-address
stabs-O0-marked | +0x10340 history: static 0x60140, length 16, type unsigned long long [4] | bss-address
stabs-O0-marked | -0x10340 ll: frame -56, length 4, type long long | shadowed
stabs-O0-marked | +0x10340 ll: frame 32, length 0, type long long | shadowed
stabs-O0-marked | -0x10340 s: frame -44, length 2, type short | shadowed
stabs-O0-marked | +0x10340 s: frame 16, length 4, type int | shadowed
stabs-O0-marked | -0x10340 uc: frame -40, length 1, type unsigned char | shadowed
stabs-O0-marked | +0x10340 uc: frame 12, length 4, type int | shadowed
stabs-O0-marked | -0x10340 ull: frame -64, length 4, type unsigned long long | shadowed
stabs-O0-marked | +0x10340 ull: frame 40, length 4, type unsigned long long | shadowed
stabs-O0-marked | -0x10340 us: frame -48, length 2, type unsigned short | shadowed
stabs-O0-marked | +0x10340 us: frame 20, length 4, type int | shadowed
stabs-O0-marked | -0x10340 wide: frame -8, length 4, type long long | wide-range
stabs-O0-marked | +0x10340 wide: frame -8, length 0, type long long | wide-range
stabs-O0-marked | -0x104e0 visited: static 0x30160, length 4, type int | bss-address
stabs-O0-marked | +0x104e0 visited: static 0x60160, length 4, type int | bss-address
stabs-O2-marked | -0x10000 amount: register $ecx, length 4, type int | register-parameter
stabs-O2-marked | +0x10000 amount: frame 4, length 4, type int | register-parameter
stabs-O2-marked | -0x10000 banner: static 0x30020, length 6, type char [6] | char-7-bit
stabs-O2-marked | +0x10000 banner: static 0x30020, length 5, type char [6] | char-7-bit
stabs-O2-marked | -0x10000 events: static 0x30008, length 4, type counter_t | global-address
stabs-O2-marked | +0x10000 events: static 0x10000, length 4, type counter_t | global-address
stabs-O2-marked | -0x10000 shapes: static 0x30080, length 96, type struct shape [2] | global-address, incomplete
stabs-O2-marked | +0x10000 shapes: static 0x10000, length 0, type struct shape [2] | global-address, incomplete
stabs-O2-marked | -0x10000 ticks: static 0x300e4, length 4, type int | bss-address
stabs-O2-marked | +0x10000 ticks: static 0x600e4, length 4, type int | bss-address
stabs-O2-marked | -0x10030 n: register $eax, length 4, type int | register-parameter
stabs-O2-marked | +0x10030 n: frame 12, length 4, type int | register-parameter
stabs-O2-marked | -0x1003e n: register $eax, length 4, type int | register-parameter
stabs-O2-marked | +0x1003e n: frame 12, length 4, type int | register-parameter
stabs-O2-marked | -0x10089 n: register $eax, length 4, type int | register-parameter
stabs-O2-marked | +0x10089 n: frame 12, length 4, type int | register-parameter
stabs-O2-marked | -0x100b0 calls: static 0x300e0, length 4, type int | bss-address
stabs-O2-marked | +0x100b0 calls: static 0x600e0, length 4, type int | bss-address
stabs-O2-marked | -0x10250 calls: static 0x300e0, length 4, type int | bss-address
stabs-O2-marked | +0x10250 calls: static 0x600e0, length 4, type int | bss-address
stabs-O2-marked | -0x10260 history: static 0x30100, length 16, type unsigned long long [4] | bss-address
stabs-O2-marked | +0x10260 history: static 0x60100, length 16, type unsigned long long [4] | bss-address
stabs-O2-marked | -0x10260 ll: frame 28, length 4, type long long | wide-range
stabs-O2-marked | +0x10260 ll: frame 28, length 0, type long long | wide-range
stabs-O2-marked | -0x10260 ull: register $edi, length 4, type unsigned long long | register-parameter
stabs-O2-marked | +0x10260 ull: frame 36, length 4, type unsigned long long | register-parameter
stabs-O2-marked | -0x10330 seed: register $eax, length 4, type unsigned int | register-parameter
stabs-O2-marked | +0x10330 seed: frame 4, length 4, type unsigned int | register-parameter
stabs-O2-marked | -0x10360 s: register $edx, length 4, type struct shape * | register-parameter
stabs-O2-marked | +0x10360 s: frame 4, length 4, type struct shape * | register-parameter
stabs-O2-marked | -0x10360 visited: static 0x30120, length 4, type int | bss-address
stabs-O2-marked | +0x10360 visited: static 0x60120, length 4, type int | bss-address
stabs-O2-marked | -0x103c0 first: register $ebx, length 4, type shape_t * | register-parameter
stabs-O2-marked | +0x103c0 first: frame 16, length 4, type shape_t * | register-parameter
stabs-O2-marked | -0x103c0 fn: register $ebp, length 4, type measure_fn | register-parameter
stabs-O2-marked | +0x103c0 fn: frame 20, length 4, type measure_fn | register-parameter
stabs-O2-marked | -0x103c0 s: register $ebx, length 4, type shape_t * | register-other
stabs-O2-marked | +0x103c0 s: register $edx, length 4, type shape_t * | register-other
EOF
}

# gdb's names of the built-in types | the stab name and the range spelling of the same.
builtin_spellings() {
  cat <<'EOF'
char|char|<unsigned 7-bit>|<signed 8-bit>
signed char|signed char|<signed 8-bit>
unsigned char|unsigned char|<unsigned 8-bit>
short|short int|<signed 16-bit>
unsigned short|short unsigned int|<unsigned 16-bit>
int|int|<signed 32-bit>
unsigned int|unsigned int|<unsigned 32-bit>
long|long int|<signed 32-bit>
unsigned long|long unsigned int|<unsigned 32-bit>
long long|long long int|<signed 64-bit>
unsigned long long|long long unsigned int|<unsigned 64-bit>
float|float|<float 32-bit>
double|double|<float 64-bit>
long double|long double|<float 96-bit>
EOF
}

# gdb's answers: the items, the types ("ADDRESS NAME<TAB>TYPE<TAB>EXPANSION") and the
# names asked at each address ("ADDRESS NAME...").
awk -v work="$work" '
/^>>> / {
  if (asking != "") print asking > (work "/queries")
  asking = ""
  whatis = $2 == "whatis-at"
  if (whatis) address = asking = substr($3, 2)
  next
}
!whatis { next }
{
  split_at = index($0, ": ")
  symbol = substr($0, 1, split_at - 1)
  answer = substr($0, split_at + 2)
  asking = asking " " symbol
  type = answer
  sub(/^.*, type /, "", type)
  expansion = type
  if (index(type, " = ")) {
    expansion = substr(type, index(type, " = ") + 3)
    type = substr(type, 1, index(type, " = ") - 1)
  }
  if (answer == "not found") {
    print address " " symbol ": not found" > (work "/gdb")
  } else {
    sub(/, type .*$/, ", type " type, answer)
    print address " " symbol ": " answer > (work "/gdb")
    print address " " symbol "\t" type "\t" expansion > (work "/types")
  }
}
END { if (asking != "") print asking > (work "/queries") }' "$blocks"
[ -s "$work/queries" ] || { echo "$blocks holds no whatis-at answers" >&2; exit 1; }

# ocdinfo's answers, one run per address: "ADDRESS NAME BANK:OFFSET class C ... size BITS
# type SPELLING" for each name found.
while read -r address names; do
  [ -n "$names" ] || continue
  # A name not found is reported on stderr and makes the status 1; nothing else may be.
  status=0
  "$ocdinfo" --chip "$chip" symbols "$ocd" --at "$address" $names > "$work/found" \
    2> "$work/errors" || status=$?
  if [ "$status" -gt 1 ] || grep -v "^ocdinfo: no symbol '" "$work/errors" >&2; then
    echo "ocdinfo symbols $ocd --at $address failed (status $status)" >&2
    exit 1
  fi
  sed "s/^/$address /" "$work/found"
  for symbol in $names; do echo "asked $address $symbol"; done
done < "$work/queries" > "$work/answers"

builtin_spellings > "$work/builtins"
touch "$work/types"
awk -v builtins="$work/builtins" -v types="$work/types" '
function hex(text,   value, i) {
  value = 0
  text = tolower(text)
  for (i = 1; i <= length(text); i++)
    value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
  return value
}
function plain(text) {
  gsub(/(const|volatile) /, "", text)
  gsub(/\)\([^()]*\)/, ")()", text)
  return text
}
function base(text,   at) {
  at = match(text, / [*[(]/)
  return at ? substr(text, 1, at - 1) : text
}
function declarator(text) { return substr(text, length(base(text)) + 1) }
function same_base(gdb_base, ocd_base) {
  return ocd_base == gdb_base || (gdb_base, ocd_base) in spelled_as
}
# gdb spells the type TYPE, EXPANSION without typedefs; ocdinfo spells it SPELLING.
function same_type(type, expansion, spelling) {
  type = plain(type)
  expansion = plain(expansion)
  spelling = plain(spelling)
  if (spelling == type || spelling == expansion) return 1
  return declarator(spelling) == declarator(expansion) &&
         same_base(base(expansion), base(spelling))
}
FILENAME == builtins {
  for (i = 2; i <= NF; i++) spelled_as[$1, $i] = 1
  next
}
FILENAME == types { gdb_type[$1] = $2; gdb_expansion[$1] = $3; next }
{
  if ($1 == "asked") {
    if (!(($2, $3) in found)) print $2, $3 ": not found"
    next
  }
  address = $1
  symbol = $2
  found[address, symbol] = 1
  split($3, pair, ":")
  for (i = 4; i < NF && $i != "size"; i++);
  bits = $(i + 1)
  spelling = substr($0, index($0, " type ") + 6)
  if ($5 == 8) {
    offset = hex(pair[2])
    if (offset >= 2147483648) offset -= 4294967296
    where = "frame " (offset + 1)
  } else if ($5 == 3) {
    split("eax ecx edx ebx esp ebp esi edi", registers, " ")
    where = "register $" registers[hex(pair[1]) + 1]
  } else if ($5 == 2) {
    where = sprintf("static 0x%x", hex(pair[1]) * 65536 + hex(pair[2]))
  } else {
    where = "class " $5
  }
  key = address " " symbol
  if ((key in gdb_type) && same_type(gdb_type[key], gdb_expansion[key], spelling))
    spelling = gdb_type[key]
  print address " " symbol ": " where ", length " int(bits / 8) ", type " spelling
}' FS='|' "$work/builtins" FS='\t' "$work/types" FS=' ' "$work/answers" |
  LC_ALL=C sort > "$work/host"

if [ "$record" -eq 1 ]; then
  cat "$work/host"
  exit 0
fi
if [ -n "$recording" ]; then
  if ! diff -u "$recording" "$work/host" >&2; then
    echo "the host's view of $name ($chip) is no longer the one recorded in $recording" >&2
    exit 1
  fi
  echo "$(wc -l < "$work/host") answers of the host as recorded"
  exit 0
fi

LC_ALL=C sort -o "$work/gdb" "$work/gdb"
expected_differences | awk -F' [|] ' -v fixture="$name" '$1 == fixture { print $2 }' \
  > "$work/expected"
differ_only_as_listed "$work/gdb" "$work/host" "$work/expected" \
  "the host's view of $name ($chip) and gdb's" || exit 1
echo "$(wc -l < "$work/gdb") names gdb resolves compared, $(wc -l < "$work/expected")" \
  "listed differences"
