#!/bin/sh
# Times "ocdinfo addr2line -f" against GNU addr2line (i686-linux-gnu-addr2line) and
# llvm-addr2line on the large fixture (tests/fixtures/make_large.sh, built into the cache
# folder when it is not there): whole processes answering every statement address, sent
# on stdin, alternating the tools for ROUNDS rounds; also "ocdinfo summary", the load
# alone. Prints the medians of wall time and peak resident set (/usr/bin/time %M), the
# ratios ocdinfo / GNU and ocdinfo / LLVM, and the load time per MB of the .ocd file.
# GNU reads the stabs of large.elf, LLVM the DWARF of large-dwarf.elf (the same code at
# the same addresses).
# Run by hand, with ocdinfo built (cmake --build build --target ocdinfo):
#   bench/addr2line_compare.sh
# Environment: OCDINFO (default build/tools/ocdinfo/ocdinfo), LARGE_FIXTURE_DIR (the
# cache folder, default build/large-fixture), ROUNDS (default 5).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
ocdinfo=${OCDINFO:-$root/build/tools/ocdinfo/ocdinfo}
cache=${LARGE_FIXTURE_DIR:-$root/build/large-fixture}
rounds=${ROUNDS:-5}
if [ ! -x "$ocdinfo" ]; then
  echo "addr2line_compare.sh: no $ocdinfo: build it with" \
    "cmake --build build --target ocdinfo, or set OCDINFO" >&2
  exit 1
fi
for tool in i686-linux-gnu-addr2line llvm-addr2line /usr/bin/time; do
  if ! command -v "$tool" > /dev/null; then
    echo "addr2line_compare.sh: $tool is missing" >&2
    exit 1
  fi
done
if [ ! -f "$cache/large.ocd" ]; then "$root/tests/fixtures/make_large.sh" "$cache"; fi
addresses=$(wc -l < "$cache/large.statements")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# measure NAME ANSWER-LINES COMMAND...: one run with the addresses on stdin; appends
# "MICROSECONDS KB" to work/NAME. A run that does not write ANSWER-LINES lines (unless
# it is "-") stops the bench: it did not answer every address.
measure() {
  name=$1 lines=$2
  shift 2
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/rss" "$@" < "$cache/large.statements" > "$work/answers"
  end=$(date +%s%N)
  if [ "$lines" != - ] && [ "$(wc -l < "$work/answers")" -ne "$lines" ]; then
    echo "addr2line_compare.sh: $name wrote $(wc -l < "$work/answers") lines, not $lines" >&2
    exit 1
  fi
  echo "$(((end - start) / 1000)) $(cat "$work/rss")" >> "$work/$name"
}

round=0
while [ "$round" -lt "$rounds" ]; do
  measure ocdinfo $((2 * addresses)) "$ocdinfo" addr2line -f -e "$cache/large.ocd"
  measure gnu $((2 * addresses)) i686-linux-gnu-addr2line -f -e "$cache/large.elf"
  measure llvm $((2 * addresses)) llvm-addr2line -f -e "$cache/large-dwarf.elf"
  measure load - "$ocdinfo" summary "$cache/large.ocd"
  round=$((round + 1))
done

# median NAME COLUMN: the median of a column of work/NAME.
median() {
  cut -d' ' -f"$2" "$work/$1" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
bytes=$(wc -c < "$cache/large.ocd")
for name in ocdinfo gnu llvm load; do
  echo "$name $(median "$name" 1) $(median "$name" 2)"
done | awk -v addresses="$addresses" -v rounds="$rounds" -v bytes="$bytes" '
  { wall[$1] = $2 / 1e6; rss[$1] = $3 / 1024 }
  END {
    mb = bytes / 1048576
    printf "large fixture: large.ocd %.2f MB (%d bytes), %d addresses on stdin, " \
           "medians of %d rounds\n", mb, bytes, addresses, rounds
    printf "%-44s %9s %12s\n", "", "wall s", "peak RSS MB"
    printf "%-44s %9.3f %12.1f\n", "ocdinfo addr2line -f -e large.ocd", wall["ocdinfo"], rss["ocdinfo"]
    printf "%-44s %9.3f %12.1f\n", "i686-linux-gnu-addr2line -f -e large.elf", wall["gnu"], rss["gnu"]
    printf "%-44s %9.3f %12.1f\n", "llvm-addr2line -f -e large-dwarf.elf", wall["llvm"], rss["llvm"]
    printf "%-44s %9.3f %12.1f\n", "ocdinfo summary large.ocd (the load)", wall["load"], rss["load"]
    printf "ocdinfo / GNU:  wall %.2f, RSS %.2f\n", wall["ocdinfo"] / wall["gnu"], rss["ocdinfo"] / rss["gnu"]
    printf "ocdinfo / LLVM: wall %.2f, RSS %.2f\n", wall["ocdinfo"] / wall["llvm"], rss["ocdinfo"] / rss["llvm"]
    printf "load: %.1f ms per MB of .ocd\n", wall["load"] * 1000 / mb
  }'
