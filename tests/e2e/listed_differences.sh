# Sourced by the checks against gdb's recordings.
# differ_only_as_listed GDB OURS LISTED WHAT: the lines that only one of the sorted files GDB
# and OURS holds ("-LINE" gdb's, "+LINE" ours) must be exactly the lines of LISTED; else
# prints the difference and "WHAT differ other than listed" on stderr and answers 1.
differ_only_as_listed() {
  {
    LC_ALL=C comm -23 "$1" "$2" | sed 's/^/-/'
    LC_ALL=C comm -13 "$1" "$2" | sed 's/^/+/'
  } | LC_ALL=C sort > "$1.differences"
  LC_ALL=C sort "$3" > "$1.listed"
  if ! diff -u "$1.listed" "$1.differences" >&2; then
    echo "$4 differ other than listed: a line \"+X\" above is a difference not listed," \
      "\"-X\" a listed one that did not occur" >&2
    return 1
  fi
}
