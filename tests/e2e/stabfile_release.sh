# Sourced by the stab-file checks. release_folder WORK FIXTURE makes WORK/Code_Release/
# holding a copy of FIXTURE.ocd and a setting.release whose section [Stab File] names the
# fixture's stab files FIXTURE/*.stab, File0, File1, ... in the order of their names (the
# order the units were linked in), by absolute path: the loader opens each value as it
# is written, so the check does not depend on the folder it runs in. The loader reads the
# stab files of an .ocd that lies in a folder whose path holds "Code_Release".
# Prints the path of the copied .ocd; run it in a command substitution, since it sets
# LC_ALL=C for the order of the names.
release_folder() {
  release="$1/Code_Release"
  stabs=$(cd "$2" && pwd)
  mkdir -p "$release"
  cp "$2.ocd" "$release/"
  n=0
  LC_ALL=C
  {
    echo "[Stab File]"
    for stab in "$stabs"/*.stab; do
      [ -f "$stab" ] || { echo "no stab files in $stabs" >&2; return 1; }
      # The loader takes a stab file's path in 256 bytes.
      if [ "${#stab}" -gt 255 ]; then
        echo "the path $stab is longer than the loader takes" >&2
        return 1
      fi
      echo "File$n=$stab"
      n=$((n + 1))
    done
  } > "$release/setting.release"
  echo "$release/$(basename "$2").ocd"
}
