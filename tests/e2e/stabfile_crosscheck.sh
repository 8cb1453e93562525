#!/bin/sh
# Cross-checks "ocdinfo addr2line" on a program whose lines and functions come from
# assembler stab files against GNU addr2line and nm on the ELF it was made from, as
# addr2line_crosscheck.sh does for the other fixtures. The fixture's .ocd has no stab
# sections: a copy of it is read from a release folder whose setting.release lists the
# stab files FIXTURE/*.stab (see stabfile_release.sh). With -f the answers also name the
# function.
#
# Intended differences: none. The stab files give every line record a provisional size
# of 100 bytes and set the true size at the next line record, so the last line of the
# last stab file keeps 100 bytes and the last line of a unit runs on to the next unit's
# first line; that shows only at addresses after a line's start, and every address asked
# here is a statement's first byte. Two line records at one address (asmstabs has none)
# would leave the first with size 0, so the later one answers, as in GNU addr2line.
# Usage: stabfile_crosscheck.sh [-f] OCDINFO FIXTURE (without extension)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
flag=""
if [ "$1" = -f ]; then flag=-f; shift; fi
ocdinfo=$1 fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/stabfile_release.sh"

# Outside a release folder the .ocd alone must hold no line and no function, or the
# comparison would not be reading the stab files.
mkdir "$work/alone"
cp "$fixture.ocd" "$work/alone/"
"$ocdinfo" summary "$work/alone/$(basename "$fixture").ocd" > "$work/summary"
if ! grep -qx '  line records: 0' "$work/summary" || ! grep -qx '  functions: 0' "$work/summary"; then
  cat "$work/summary" >&2
  echo "$fixture.ocd has lines or functions of its own" >&2
  exit 1
fi

ocd=$(release_folder "$work" "$fixture")
sh "$here/addr2line_crosscheck.sh" $flag -o "$ocd" "$ocdinfo" "$fixture"
