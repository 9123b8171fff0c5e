#!/usr/bin/env bash
# No program, test, benchmark or module, in the build folder or installed,
# may carry a run path (RUNPATH or RPATH) with an empty or relative entry:
# the loader reads those from the working folder, so the program would load
# whatever libraries lie wherever it is started.
#
# usage: check_run_paths.sh CMAKE BUILD_DIR FILE...
# Each FILE (the programs that ship) must be there; every other executable
# or shared object under BUILD_DIR, and in an install of it into a scratch
# prefix, is checked with them.
set -euo pipefail
cmake=$1 build=$2
shift 2
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v readelf >/dev/null || fail "no readelf to read the run paths with"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/prefix"
"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null

checked=0 bad=0
check() {
  local file=$1 paths entry
  local -a entries
  checked=$((checked + 1))
  while IFS= read -r paths; do
    if [[ -z $paths || $paths == :* || $paths == *: || $paths == *::* ]]; then
      echo "$file: run path [$paths] has an empty entry, the working folder" >&2
      bad=$((bad + 1))
      continue
    fi
    IFS=: read -ra entries <<<"$paths"
    for entry in "${entries[@]}"; do
      if [[ $entry != /* && $entry != '$ORIGIN'* && $entry != '${ORIGIN}'* ]]; then
        echo "$file: run path [$paths] has the relative entry $entry" >&2
        bad=$((bad + 1))
      fi
    done
  done < <(readelf -d "$file" | sed -n 's/.*Library r\(un\)\{0,1\}path: \[\(.*\)\]$/\2/p')
}

declare -A named
for file in "$@"; do
  readelf -h "$file" >/dev/null 2>&1 || fail "$file is missing or no ELF file"
  file=$(realpath "$file")
  named[$file]=1
  check "$file"
done
# CMake's own probes under CMakeFiles are not ours, nor are the object files.
while IFS= read -r -d '' file; do
  file=$(realpath "$file")
  if [[ -z ${named[$file]:-} ]] && readelf -h "$file" >/dev/null 2>&1; then check "$file"; fi
done < <(find "$build" "$work/prefix" -path '*/CMakeFiles' -prune -o -type f \
  \( -perm -u+x -o -name '*.so' -o -name '*.so.*' \) -print0)
[ "$bad" -eq 0 ] || fail "$bad run paths with an entry read from the working folder"
echo "$checked programs and modules, none with a run path entry read from the working folder"
