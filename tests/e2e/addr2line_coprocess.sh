#!/bin/sh
# ocdinfo addr2line as a coprocess: each answer must arrive while the input stays open,
# before the next address is sent (a batch on stdin is answered in large blocks instead).
# Usage: addr2line_coprocess.sh OCDINFO FIXTURE.ocd ADDRESS...
set -eu
ocdinfo=$1 fixture=$2
shift 2
work=$(mktemp -d)
trap 'exec 3>&-; rm -rf "$work"' EXIT
mkfifo "$work/in"
"$ocdinfo" addr2line -e "$fixture" < "$work/in" > "$work/out" &
exec 3> "$work/in"
sent=0
for address in "$@"; do
  echo "$address" >&3
  sent=$((sent + 1))
  tries=0
  while [ "$(wc -l < "$work/out")" -lt "$sent" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
      echo "no answer to $address while the input stays open" >&2
      exit 1
    fi
    sleep 0.1
  done
done
exec 3>&-
wait
echo "$sent answers, each before the next address"
