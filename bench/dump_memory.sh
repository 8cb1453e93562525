#!/bin/sh
# Peak memory of a whole listing against the load alone: for each fixture and for the two
# crafted programs of make_crafted_programs (a million fields; blocks nested 200,000 deep),
# the peak RSS of "ocdinfo summary" (the load) and of "ocdinfo dump --json" and the bytes
# the dump wrote. A dump written as the tables are walked stays near the load.
#   bench/dump_memory.sh BUILD_DIR
set -eu
build=$(cd "${1:-build}" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
ocdinfo=$build/tools/ocdinfo/ocdinfo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_crafted_programs" "$work"

peak() {  # peak RSS in KiB of ocdinfo ARGS..., its output counted
  /usr/bin/time -f %M -o "$work/rss" "$ocdinfo" "$@" | wc -c > "$work/bytes"
  cat "$work/rss"
}

printf '%-24s %14s %14s %14s\n' program "summary KiB" "dump KiB" "dump bytes"
for program in "$repo"/tests/fixtures/*.ocd "$work/wide.ocd" "$work/deep.ocd"; do
  load=$(peak summary "$program")
  dump=$(peak dump --json "$program")
  printf '%-24s %14s %14s %14s\n' "$(basename "$program")" "$load" "$dump" "$(cat "$work/bytes")"
done
