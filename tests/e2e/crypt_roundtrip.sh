#!/bin/sh
# ocdinfo crypt end to end: a file encrypted, checked, given and relieved of a password and
# decrypted again comes back byte for byte, and each refusal has its exit status.
# Usage: crypt_roundtrip.sh OCDINFO
set -u
ocdinfo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }
# expect STATUS COMMAND...: runs ocdinfo crypt with the arguments, checks the status.
expect() {
  want=$1
  shift
  "$ocdinfo" crypt "$@" > last.out 2> last.err
  got=$?
  [ "$got" = "$want" ] || fail "crypt $*: status $got, expected $want ($(cat last.err))"
}

printf '[Global]\r\nSymbolCount=1\r\nSymbol0=count, mword, 10, 2\r\n\000\377' > plain.dbi
expect 0 encrypt plain.dbi enc.dbi -p first
cmp -s plain.dbi enc.dbi && fail "the encrypted file is the plain one"
expect 0 check enc.dbi
grep -qx 'enc.dbi: encrypted, 1 password' last.out || fail "check: $(cat last.out)"
expect 16 check plain.dbi
expect 11 check missing.dbi

expect 0 add-password enc.dbi first second
expect 11 add-password enc.dbi first second
expect 14 add-password enc.dbi second third
expect 14 decrypt enc.dbi -p wrong
expect 12 decrypt enc.dbi enc.dbi -p second

mkdir out
expect 0 decrypt enc.dbi out -p second
grep -qx 'out/plain.dbi' last.out || fail "decrypt printed: $(cat last.out)"
cmp -s plain.dbi out/plain.dbi || fail "decrypted bytes differ"

expect 15 remove-password enc.dbi first first
expect 0 remove-password enc.dbi first second
expect 14 decrypt enc.dbi copy.dbi -p second
expect 0 decrypt enc.dbi copy.dbi -p first
cmp -s plain.dbi copy.dbi || fail "decrypted copy differs"
[ "$(ls)" = "$(printf 'copy.dbi\nenc.dbi\nlast.err\nlast.out\nout\nplain.dbi')" ] ||
  fail "files left behind: $(ls | tr '\n' ' ')"
expect 2 frobnicate plain.dbi
