#!/bin/sh
# Checks that the library's folders include one way only:
#   include/dbginfo < platform < util < memory < database < stab, asmstab, ini < loader
# A file may include its own folder and the folders below it; the three parsers do not
# include one another. Prints every offending include and fails when there is one.
set -eu
src=${1:-$(dirname "$0")/../src}

rank() {
  case $1 in
    dbginfo) echo 0 ;;
    platform) echo 1 ;;
    util) echo 2 ;;
    memory) echo 3 ;;
    database) echo 4 ;;
    stab | asmstab | ini) echo 5 ;;
    loader) echo 6 ;;
    *) echo 99 ;;
  esac
}

bad=0
for file in "$src"/*/*.h "$src"/*/*.cpp; do
  [ -f "$file" ] || continue
  folder=$(basename "$(dirname "$file")")
  own=$(rank "$folder")
  for included in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z]*\)\/.*/\1/p' "$file"); do
    other=$(rank "$included")
    if [ "$other" -gt "$own" ] || { [ "$other" -eq 5 ] && [ "$own" -eq 5 ] && [ "$included" != "$folder" ]; }; then
      echo "${file#"$src"/}: includes $included/ (a layer above $folder/ or a sibling parser)"
      bad=1
    fi
  done
done
exit $bad
