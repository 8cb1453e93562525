#!/bin/sh
# ocdinfo on files it cannot load: every command says on stderr which file failed and
# why, with the library's own lines after it, prints nothing on stdout and exits with 1.
# A picture that cannot be written is reported the same way.
# Usage: load_errors.sh OCDINFO FIXTURE.ocd
set -u
ocdinfo=$1 fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# expect STATUS STDERR ARGS...: runs ocdinfo with the arguments.
expect() {
  want_status=$1 want_err=$2
  shift 2
  "$ocdinfo" "$@" > "$work/out" 2> "$work/err"
  status=$?
  [ "$status" = "$want_status" ] || fail "ocdinfo $*: status $status, expected $want_status"
  [ -s "$work/out" ] && fail "ocdinfo $*: wrote on stdout: $(cat "$work/out")"
  printf '%s\n' "$want_err" > "$work/want"
  diff -u "$work/want" "$work/err" || fail "ocdinfo $*: unexpected stderr"
}

missing="$work/missing.ocd"
for command in summary files lines functions scopes symbols types "dump --json" map; do
  # shellcheck disable=SC2086
  expect 1 "ocdinfo: $missing: no such file
ERROR : Input file not exist!" $command "$missing"
done
for command in addr2line line2addr; do
  expect 1 "ocdinfo: $missing: no such file
ERROR : Input file not exist!" $command -e "$missing" main.c:1
done

expect 1 "ocdinfo: $work/prog.elf: not an .ocd file; the library reads $work/prog.ocd instead, which does not exist
ERROR : Input file not exist!" summary "$work/prog.elf"

printf 'text\n' > "$work/prog.ocd"
expect 1 "ocdinfo: $work/prog.elf: not an .ocd file; the library reads $work/prog.ocd instead: not an object file (it does not begin with the ELF magic bytes 7f 45 4c 46)
ERROR : No debug information
ERROR : LoadELF error!" summary "$work/prog.elf"

# A chip name the library does not know: the file is read as a chip information file.
head -c 300 /dev/zero | tr '\0' A > "$work/a.ocd"
known=$("$ocdinfo" --chip NOCHIP summary "$work/a.ocd" 2>&1 | sed -n 2p)
case "$known" in
  "known chip names (a chip name begins with one of them): KX1A KX2A "*) ;;
  *) fail "no list of the known chip names: $known" ;;
esac
expect 1 "ocdinfo: $work/a.ocd: 'KX2' is no known chip name, so the file is read as a chip information file: not one (the word at byte 256 is 0x41414141, not 2)
$known
commom header check error in Information Header Count error" --chip KX2 summary "$work/a.ocd"
expect 1 "ocdinfo: $work/none.inf: 'KX2' is no known chip name, so the file is read as a chip information file: no such file
$known
Error in open filename : $work/none.inf" summary --chip KX2 "$work/none.inf"

expect 1 "ocdinfo: $work/none/map.svg: cannot be written (No such file or directory)" \
  map "$fixture" --svg "$work/none/map.svg"

# A usage error is no load error.
expect 2 "ocdinfo: FILE is required
(ocdinfo summary --help shows the usage)" summary
echo "every load failure reported"
