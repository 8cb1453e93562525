#!/bin/sh
# Compares what ocdinfo reads from a stabs fixture with gdb's answers on the same ELF,
# recorded when the fixture was made (FIXTURE.gdb: ">>> QUERY" lines, each followed by
# gdb's answer).
#
#   info scope F   the arguments and locals gdb lists for F against F's parameters and
#                  the symbols of its body scope and of the block scopes nested in it
#                  (the body scope is the scope whose range is F's body range): each as
#                  "argument|local NAME WHERE length BYTES". WHERE is "frame N" (the
#                  stored offset is the record's value - 1, so N is the stored offset
#                  + 1, signed), "register" or "static 0xADDRESS"; BYTES is the type's
#                  size in bits / 8.
#   ptype X        a function: its parameter count. A type (ocdinfo ptype --expand X,
#                  a named cross reference by the definition found by its name): a
#                  structure or union as its tag and its members' declarators ("grid[3][4]",
#                  "*next", "ready : 1"), an enumeration as its tag and enumerators, a
#                  pointer, array or function as its declarator ("(*)()", "[2][3]"),
#                  anything else as its size in bits (gdb's C names by the i386 sizes).
#                  Otherwise a variable: the same for the types of the symbols of that
#                  name in the scope forest, one of which must agree with gdb.
#
# Every difference the database makes on purpose is listed below and expected; any
# other difference, and any listed one that does not occur, fails the test.
# Usage: gdb_crosscheck.sh OCDINFO FIXTURE (without extension)
set -eu
. "$(dirname "$0")/listed_differences.sh"
ocdinfo=$1 fixture=$2
name=$(basename "$fixture")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# FIXTURE | DIFFERENCE ("-" only gdb has it, "+" only ocdinfo) | REASON, one of:
#   shadowed     a local named like a parameter: the body scope already holds the
#                parameter's symbol of that name and refuses a second one
#   register     register variables (RSYM records) are kept for one chip family's global
#                scopes; they never reach a function's scopes
#   static-local static locals (STSYM and LCSYM, descriptor V) come before the function's
#                first block and go into the scope current then: the file's scope
#   nested       gdb's info scope lists the function's own block only; this local
#                belongs to a block nested in the body
#   wide-range   bounds that do not fit 32 bits (long long) read as 0, which makes a
#                floating type of size 0
#   32-bit-range an upper bound of -1 (unsigned long long) reads as 0xFFFFFFFF: a 32-bit
#                range
#   enumerators  enumerators are read over; the record keeps none
#   copy-name    a type definition of a known type is a copy under the new name; in
#                stabs-O0 the record named shape_t is a copy of a cross reference
#                ("xsshape:" before the structure), and the definition that name finds
#                is the next unit's copy of the structure under that name; its member
#                measure is spelled by the typedef made of its type (measure_fn), where
#                gdb spells what the type is made of
#   unnamed      "counter_t:t(0,7)=(0,8)=r...": a number defined as another type answers
#                that type without the name, so no record is named counter_t
#   global       global variables (GSYM records) are kept for one chip family's global
#                scopes; the scopes hold the ELF symbol table's symbol, typed as the
#                built-in unsigned char
expected_differences() {
  cat <<'EOF'
stabs-O0 | -info scope note: local weight frame -4 length 2 | shadowed
stabs-O0 | +info scope layered: local part frame -16 length 8 | nested
stabs-O0 | -info scope count: local calls static 0x30124 length 4 | static-local
stabs-O0 | -info scope count: local seen static 0x30050 length 4 | static-local
stabs-O0 | -info scope main: local total register length 4 | register
stabs-O0 | +info scope main: local s frame -16 length 4 | nested
stabs-O0 | -info scope mix: argument ll frame 32 length 4 | wide-range
stabs-O0 | +info scope mix: argument ll frame 32 length 0 | wide-range
stabs-O0 | -info scope mix: local wide frame -8 length 4 | wide-range
stabs-O0 | +info scope mix: local wide frame -8 length 0 | wide-range
stabs-O0 | -info scope mix: local c frame -36 length 1 | shadowed
stabs-O0 | -info scope mix: local uc frame -40 length 1 | shadowed
stabs-O0 | -info scope mix: local s frame -44 length 2 | shadowed
stabs-O0 | -info scope mix: local us frame -48 length 2 | shadowed
stabs-O0 | -info scope mix: local ll frame -56 length 4 | shadowed
stabs-O0 | -info scope mix: local ull frame -64 length 4 | shadowed
stabs-O0 | -info scope mix: local d frame -72 length 8 | shadowed
stabs-O0 | -info scope spread: local value register length 4 | register
stabs-O0 | -info scope spread: local mask register length 4 | register
stabs-O0 | +info scope spread: local step frame -8 length 4 | nested
stabs-O0 | +info scope walk: local f frame -24 length 8 | nested
stabs-O0 | -ptype enum colour: enum colour { RED GREEN BLUE } | enumerators
stabs-O0 | +ptype enum colour: enum colour | enumerators
stabs-O0 | -ptype shape_t: struct shape { colour; flags; value; grid[3][4]; *next; (*measure)(); } | copy-name
stabs-O0 | +ptype shape_t: struct shape_t { colour; flags; value; grid[3][4]; *next; measure; } | copy-name
stabs-O0 | -ptype counter_t: 64 bits | 32-bit-range
stabs-O0 | +ptype counter_t: 32 bits | 32-bit-range
stabs-O0 | -ptype shapes: [2] | global
stabs-O0 | +ptype shapes: 8 bits | global
stabs-O0 | -ptype events: 64 bits | global
stabs-O0 | +ptype events: 8 bits | global
stabs-O2 | -info scope note: local amount register length 4 | register
stabs-O2 | -info scope layered: local n register length 4 | register
stabs-O2 | -info scope layered: local twice register length 4 | register
stabs-O2 | -info scope count: local calls static 0x300e0 length 4 | static-local
stabs-O2 | -info scope count: local seen static 0x30000 length 4 | static-local
stabs-O2 | -info scope mix: argument ll frame 28 length 4 | wide-range
stabs-O2 | +info scope mix: argument ll frame 28 length 0 | wide-range
stabs-O2 | -info scope mix: local ull register length 4 | register
stabs-O2 | -info scope spread: local value register length 4 | register
stabs-O2 | -info scope spread: local mask register length 4 | register
stabs-O2 | -info scope spread: local round register length 4 | register
stabs-O2 | -info scope spread: local seed register length 4 | register
stabs-O2 | -info scope walk: local sum register length 4 | register
stabs-O2 | -info scope walk: local s register length 4 | register
stabs-O2 | -info scope walk: local first register length 4 | register
stabs-O2 | -info scope walk: local fn register length 4 | register
stabs-O2 | -ptype enum colour: enum colour { RED GREEN BLUE } | enumerators
stabs-O2 | +ptype enum colour: enum colour | enumerators
stabs-O2 | -ptype shape_t: struct shape { colour; flags; value; grid[3][4]; *next; (*measure)(); } | copy-name
stabs-O2 | +ptype shape_t: struct shape_t { colour; flags; value; grid[3][4]; *next; measure; } | copy-name
stabs-O2 | -ptype counter_t: 64 bits | unnamed
stabs-O2 | +ptype counter_t: absent | unnamed
stabs-O2 | -ptype shapes: [2] | global
stabs-O2 | +ptype shapes: 8 bits | global
stabs-O2 | -ptype events: 64 bits | global
stabs-O2 | +ptype events: 8 bits | global
EOF
}

# signature(L, n, size): a declaration of n lines L[1..n] as the header describes it.
signature='
function lastword(text,   words, n) { n = split(text, words, " "); return n ? words[n] : "" }
function signature(L, n, size,   text, i, member, width) {
  if (L[1] ~ /\{$/) {
    if (L[n] ~ /^\} ./) return substr(L[n], 3)  # an array of structures: its dimensions
    text = L[1]
    for (i = 2; i < n; i++) {
      member = L[i]
      sub(/ *\/\/.*$/, "", member)
      sub(/;$/, "", member)
      width = ""
      if (match(member, / : [0-9]+$/)) {
        width = substr(member, RSTART)
        member = substr(member, 1, RSTART - 1)
      }
      text = text " " lastword(member) width ";"
    }
    return text " }"
  }
  if (L[1] ~ /^enum [^ ]+ \{/) {
    text = L[1]
    sub(/^[^{]*\{/, "", text)
    sub(/\}.*$/, "", text)
    gsub(/ = -?[0-9]+/, "", text)
    gsub(/,/, "", text)
    return substr(L[1], 1, index(L[1], " {") - 1) " { " text " }"
  }
  if (L[1] ~ /^(struct|union|enum) [^ ]+$/) return L[1]
  if (lastword(L[1]) ~ /^[[*(]/) return lastword(L[1])
  return size != "" ? size " bits" : "type " L[1]
}
function count_parameters(list,   parts) {
  return list == "" || list == "void" ? 0 : split(list, parts, ", ")
}
'

"$ocdinfo" functions "$fixture.ocd" > "$work/functions"
"$ocdinfo" scopes "$fixture.ocd" > "$work/scopes"
awk '{ print substr($0, 1, index($0, "(") - 1) }' "$work/functions" > "$work/function-names"

# gdb's answers as items.
awk "$signature"'
BEGIN {
  # gdb names C types; their sizes in bits on i386.
  n = split("char:8,signed char:8,unsigned char:8,short:16,unsigned short:16,int:32," \
            "unsigned int:32,long:32,unsigned long:32,long long:64,unsigned long long:64," \
            "float:32,double:64,long double:96", sizes, ",")
  for (i = 1; i <= n; i++) { split(sizes[i], pair, ":"); bits[pair[1]] = pair[2] }
}
FILENAME == ARGV[1] { function_name[$0] = 1; next }
/^>>> / { finish(); query = substr($0, 5); lines = 0; next }
query ~ /^info scope / {
  if ($1 != "Symbol") next
  item = "info scope " substr(query, 12) ": "
  # "Symbol NAME is ... offset|address WHERE, length BYTES."
  where = $(NF - 2)
  sub(/,$/, "", where)
  length_bytes = $NF
  sub(/\.$/, "", length_bytes)
  if ($0 ~ /is an argument at stack\/frame offset/)
    item = item "argument " $2 " frame " where
  else if ($0 ~ /is a local variable at frame offset/)
    item = item "local " $2 " frame " where
  else if ($0 ~ /is a local variable in register \$/)
    item = item "local " $2 " register"
  else if ($0 ~ /is in static storage at address 0x/)
    item = item "local " $2 " static " where
  else
    item = item "unrecognised: " $0
  print item " length " length_bytes
  next
}
query ~ /^ptype / { L[++lines] = $0 }
END { finish() }
function finish(   what, list) {
  if (query !~ /^ptype / || lines == 0) return
  what = substr(query, 7)
  sub(/^type = /, "", L[1])
  if (what in function_name) {
    list = substr(L[1], index(L[1], "(") + 1)
    sub(/\)$/, "", list)
    print "ptype " what ": " count_parameters(list) " parameters"
  } else {
    print "ptype " what ": " signature(L, lines, bits[L[1]])
  }
}' "$work/function-names" "$fixture.gdb" | LC_ALL=C sort > "$work/gdb"

# ocdinfo's answers to the same queries, as items.
sed -n 's/^>>> info scope //p' "$fixture.gdb" > "$work/scope-queries"
awk '
function hex(text,   value, i) {
  value = 0
  for (i = 1; i <= length(text); i++)
    value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
  return value
}
FILENAME == ARGV[1] { wanted[$0] = 1; next }
FILENAME == ARGV[2] {
  name = substr($0, 1, index($0, "(") - 1)
  if (!(name in wanted)) next
  match($0, /\) [0-9a-f]+:[0-9a-f]+-[0-9a-f]+:[0-9a-f]+ body [^ ]+ /)
  split(substr($0, RSTART, RLENGTH), fields, " ")
  body[fields[4]] = name
  found[name] = 0
  count = split(substr($0, index($0, "(") + 1, RSTART - index($0, "(") - 1), list, ", ")
  for (i = 1; i <= count; i++) {
    sub(/:.*$/, "", list[i])
    parameter[name, list[i]] = 1
    order[name, i] = list[i]
  }
  parameters[name] = count
  next
}
{
  indent = match($0, /[^ ]/) - 1
  if (current != "" && indent <= depth) current = ""
  if ($1 == "scope") {
    if (current == "" && ($2 in body)) { current = body[$2]; depth = indent; found[current] = 1 }
    next
  }
  if (current == "") next
  for (i = 3; i < NF && $i != "size"; i++);
  split($2, pair, ":")
  if ($4 == 8) {
    offset = hex(pair[2])
    if (offset >= 2147483648) offset -= 4294967296
    where = "frame " (offset + 1)
  } else if ($4 == 2) {
    where = sprintf("static 0x%x", hex(pair[1]) * 65536 + hex(pair[2]))
  } else {
    where = "register"
  }
  role = indent == depth + 2 && ((current, $1) in parameter) ? "argument" : "local"
  if (role == "argument") seen[current, $1] = 1
  print "info scope " current ": " role " " $1 " " where " length " int($(i + 1) / 8)
}
END {
  for (name in found) {
    if (!found[name]) print "info scope " name ": no scope has the body range"
    for (i = 1; i <= parameters[name]; i++)
      if (!((name, order[name, i]) in seen))
        print "info scope " name ": argument " order[name, i] " not in the body scope"
  }
}' "$work/scope-queries" "$work/functions" "$work/scopes" > "$work/ocdinfo"

sed -n 's/^>>> ptype //p' "$fixture.gdb" > "$work/ptype-queries"
while IFS= read -r what; do
  if grep -qxF "$what" "$work/function-names"; then
    awk -v what="$what" "$signature"'
      index($0, what "(") == 1 {
        match($0, /\) [0-9a-f]+:[0-9a-f]+-[0-9a-f]+:[0-9a-f]+ body /)
        list = substr($0, length(what) + 2, RSTART - length(what) - 2)
        print "ptype " what ": " count_parameters(list) " parameters"
        exit
      }' "$work/functions"
  elif "$ocdinfo" ptype --expand "$fixture.ocd" "$what" > "$work/answer" 2> /dev/null &&
    ! head -n 1 "$work/answer" | grep -q '^variable: '; then
    # Blank lines part the record from the definitions found by name; a cross
    # reference is shown by its definition, as gdb shows it.
    awk -v what="$what" "$signature"'
      BEGIN { RS = "" }
      NR == 1 { record = $0 }
      NR == 2 && record ~ /\nkind: incomplete\(0\)\n/ && $0 ~ /^definition of [^\n]*\(index [0-9]+\):\n/ {
        record = substr($0, index($0, "\n") + 1)
      }
      END {
        n = split(record, line, "\n")
        declaration = 1
        for (i = 1; i <= n; i++) {
          if (line[i] ~ /^kind: /) declaration = 0
          if (line[i] ~ /^size: /) { split(line[i], words, " "); size = words[2] }
          if (i == 1) sub(/^[^{]* = /, "", line[i])
          if (declaration) L[++lines] = line[i]
        }
        print "ptype " what ": " signature(L, lines, size)
      }' "$work/answer"
  else
    # A variable: gdb's signature if one of the symbols of that name has it, else all
    # of theirs.
    gdb_signature=$(grep -F "ptype $what: " "$work/gdb" | sed 's/^[^:]*: //')
    awk -v what="$what" -v want="$gdb_signature" "$signature"'
      $1 == what && $3 == "class" {
        for (i = 4; i < NF && $i != "size"; i++);
        L[1] = substr($0, index($0, " type ") + 6)
        candidate[signature(L, 1, $(i + 1))] = 1
      }
      END {
        if (want in candidate) { print "ptype " what ": " want; exit }
        for (text in candidate) { found = 1; print "ptype " what ": " text }
        if (!found) print "ptype " what ": absent"
      }' "$work/scopes"
  fi
done < "$work/ptype-queries" >> "$work/ocdinfo"
LC_ALL=C sort -o "$work/ocdinfo" "$work/ocdinfo"

expected_differences | awk -F' [|] ' -v fixture="$name" '$1 == fixture { print $2 }' \
  > "$work/expected"
differ_only_as_listed "$work/gdb" "$work/ocdinfo" "$work/expected" "ocdinfo and gdb on $name" ||
  exit 1
echo "$(wc -l < "$work/gdb") gdb answers compared, $(wc -l < "$work/expected") listed differences"
