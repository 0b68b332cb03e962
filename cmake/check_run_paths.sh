#!/usr/bin/env bash
# Checks how the programs and libraries of an installed package root find their libraries:
# - every program in bin/ has the run path $ORIGIN/../lib, every library in lib/ the run path
#   $ORIGIN, and nothing has an absolute run path;
# - every library's SONAME is lib<name>.so.<major>, a link in lib/ to the library;
# - every library they need resolves (ldd, without LD_LIBRARY_PATH), and each that the package
#   holds resolves to the package's own file, not to one elsewhere (a build tree, /usr/lib).
#
#   check_run_paths.sh <package root>
set -euo pipefail
root=$(cd "$1" && pwd -P)
unset LD_LIBRARY_PATH
status=0
problem() { echo "$*" >&2; status=1; }

dynamic_entry() {  # dynamic_entry <file> <tag>: the value of a tag of the dynamic section
  readelf -d "$1" | sed -n "s/.*($2).*\[\(.*\)\]$/\1/p"
}

check_file() {  # check_file <file> <expected run path>
  local file=$1 expected=$2 runpath rpath
  runpath=$(dynamic_entry "$file" RUNPATH)
  rpath=$(dynamic_entry "$file" RPATH)
  [ "$runpath" = "$expected" ] || problem "$file: run path '$runpath', expected '$expected'"
  [ -z "$rpath" ] || problem "$file: RPATH '$rpath' (only a RUNPATH is expected)"
  local name arrow path rest
  while read -r name arrow path rest; do
    [ "$arrow" = "=>" ] || continue
    if [ "$path" = "not" ]; then
      problem "$file: $name not found"
    elif [ -e "$root/lib/$name" ] && [ "$(realpath "$path")" != "$(realpath "$root/lib/$name")" ]; then
      problem "$file: $name resolves to $path, not to the package's own"
    fi
  done < <(ldd "$file")
}

count=0
for file in "$root"/bin/* "$root"/lib/*; do
  [ -f "$file" ] && [ ! -L "$file" ] && readelf -h "$file" >/dev/null 2>&1 || continue
  count=$((count + 1))
  case $file in
    "$root"/bin/*) check_file "$file" '$ORIGIN/../lib' ;;
    *)
      check_file "$file" '$ORIGIN'
      soname=$(dynamic_entry "$file" SONAME)
      if [[ ! $soname =~ ^lib[a-z0-9_]+\.so\.[0-9]+$ ]]; then
        problem "$file: SONAME '$soname'"
      elif [ "$(realpath "$root/lib/$soname" 2>/dev/null)" != "$file" ]; then
        problem "$file: its SONAME $soname is no link to it in lib/"
      fi
      ;;
  esac
done
[ "$count" -gt 0 ] || problem "$root: no program or library"
exit $status
