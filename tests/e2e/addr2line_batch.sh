#!/bin/sh
# ocdinfo addr2line on a batch of addresses on stdin, many kilobytes of them, separated
# by spaces, tabs, CR LF and empty lines, the last one without a line end: every
# address, wherever the input is cut into blocks, gets the answer that it gets as an
# operand, in order, from a file and from a pipe alike.
# Usage: addr2line_batch.sh OCDINFO FIXTURE.ocd ADDRESS...
set -eu
ocdinfo=$1 fixture=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 3,000 rounds of the addresses, odd-length padding shifting them against any block size.
awk -v n=3000 'BEGIN {
  split(ARGV[1], a, " "); ARGV[1] = ""
  for (i = 0; i < n; i++) {
    sep = (i % 4 == 0) ? "\t" : (i % 4 == 1) ? "  " : (i % 4 == 2) ? "\r\n" : "\n\n"
    for (j = 1; j in a; j++) printf "%s%s", a[j], sep
  }
  printf "%s", a[1]
}' "$*" > "$work/in"
tokens=$(tr -s ' \t\r\n' '\n\n\n\n' < "$work/in" | grep -c .)
"$ocdinfo" addr2line -a -f -e "$fixture" $(cat "$work/in") > "$work/expected" 2> /dev/null
"$ocdinfo" addr2line -a -f -e "$fixture" < "$work/in" > "$work/file" 2> /dev/null
cat "$work/in" | "$ocdinfo" addr2line -a -f -e "$fixture" > "$work/pipe" 2> /dev/null
for got in file pipe; do
  if ! cmp -s "$work/expected" "$work/$got"; then
    echo "answers from a $got on stdin differ from the answers to operands:" >&2
    diff "$work/expected" "$work/$got" | head -20 >&2
    exit 1
  fi
done
lines=$(wc -l < "$work/expected")
if [ "$lines" -ne $((tokens * 3)) ]; then
  echo "$tokens addresses but $lines answer lines" >&2
  exit 1
fi
echo "$tokens addresses ($(wc -c < "$work/in") bytes) answered alike from a file, a pipe and operands"
