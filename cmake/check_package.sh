#!/usr/bin/env bash
# Checks the Debian packages that `make package` built (one per install component) against the
# install they were made from:
# - each package's file list (dpkg-deb -c) is its component's install manifest, no file is in
#   two packages, and together they hold the whole install;
# - each package, unpacked with the packages of this build it depends on, finds its libraries
#   as an installed root must (check_run_paths.sh);
# - its Depends names exactly the Debian packages (dpkg -S) that hold the libraries its programs
#   and libraries need (their NEEDED entries, as dpkg-shlibdeps reads them, resolved by ldd)
#   from outside the root, and the packages of this build it is installed beside, each at
#   exactly the version built.
#
#   check_package.sh <build dir> <package file>...
set -euo pipefail
build=$(cd "$1" && pwd -P)
shift
here=$(dirname "$0")
unset LD_LIBRARY_PATH

config=$build/CPackConfig.cmake
cpack_value() { sed -n "s/^set($1 \"\(.*\)\")$/\1/p" "$config"; }
# The package root and the components, as the build's CPack configuration has them.
prefix=$(cpack_value CPACK_PACKAGING_INSTALL_PREFIX)
[ -n "$prefix" ] || { echo "$config names no package root" >&2; exit 1; }
read -r -a components <<<"$(cpack_value CPACK_COMPONENTS_ALL | tr ';' ' ')"
[ ${#components[@]} -gt 0 ] || { echo "$config names no components" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
problem() { echo "$*" >&2; status=1; }

# Which package file is which component's, by the package name the configuration gives it.
declare -A deb_of version_of
for deb in "$@"; do
  name=$(dpkg-deb -f "$deb" Package)
  version_of[$name]=$(dpkg-deb -f "$deb" Version)
  deb_of[$name]=$deb
done
declare -A package_of
for component in "${components[@]}"; do
  name=$(cpack_value "CPACK_DEBIAN_${component^^}_PACKAGE_NAME")
  [ -n "$name" ] || { echo "$config names no package for the component $component" >&2; exit 1; }
  [ -n "${deb_of[$name]:-}" ] || { echo "no package file of $name (component $component)" >&2; exit 1; }
  package_of[$component]=$name
done
[ ${#deb_of[@]} -eq ${#components[@]} ] ||
  { echo "package files of other packages than the components' ($*)" >&2; exit 1; }

# The files and links of an install manifest or a package, as paths below the package root.
manifest_files() { sed "s|^$2/||" "$1" | sort; }
packaged_files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print $6 }' | sed "s|^\.$prefix/||" | sort; }

cmake --install "$build" --prefix "$work/install" >/dev/null
manifest_files "$build/install_manifest.txt" "$work/install" >"$work/installed.all"
: >"$work/packaged.all"
for component in "${components[@]}"; do
  name=${package_of[$component]}
  cmake --install "$build" --component "$component" --prefix "$work/install.$component" >/dev/null
  manifest_files "$build/install_manifest_$component.txt" "$work/install.$component" >"$work/installed.$name"
  packaged_files "${deb_of[$name]}" >"$work/packaged.$name"
  if ! diff "$work/installed.$name" "$work/packaged.$name" >"$work/list.diff"; then
    problem "$name: its files differ from the install manifest of $component (< install, > package):"
    cat "$work/list.diff" >&2
  fi
  cat "$work/packaged.$name" >>"$work/packaged.all"
done
sort "$work/packaged.all" -o "$work/packaged.all"
uniq -d "$work/packaged.all" | sed 's/^/in two packages: /' | grep . >&2 && status=1
if ! diff "$work/installed.all" <(uniq "$work/packaged.all") >"$work/list.diff"; then
  problem "the packages together differ from the whole install (< install, > packages):"
  cat "$work/list.diff" >&2
fi

# The Debian package that holds a library: dpkg -S of its path, also in its other form on a
# system whose /lib is /usr/lib (asked once a path: dpkg -S is slow).
declare -A owner_of
owner() {
  local path=$1 candidate
  if [ -z "${owner_of[$path]+known}" ]; then
    owner_of[$path]=
    for candidate in "$path" "/usr$path" "${path#/usr}"; do
      # "package[:arch][, package[:arch]]: path"; diversions are no owners
      owner_of[$path]=$(dpkg -S "$candidate" 2>/dev/null | grep -v '^diversion ' |
        sed -n 's|: /.*||p' | tr ',' '\n' | sed 's/^ *//; s/:.*//' | grep .) && break
    done
  fi
  [ -n "${owner_of[$path]}" ] && echo "${owner_of[$path]}"
}

# The package of this build that holds a path below the root, if any.
sibling_holding() {
  local rel=$1 name
  for name in "${!deb_of[@]}"; do
    grep -qxF "$rel" "$work/packaged.$name" && { echo "$name"; return 0; }
  done
  return 1
}

# needed_packages <package> <root>: the packages whose libraries the package's programs and
# libraries need, one a line: "<name>" for a Debian package, "<name> (= <version>)" for one of
# this build.
needed_packages() {
  local name=$1 root=$2 rel file needed path holder
  while read -r rel; do
    file=$root/$rel
    case $rel in bin/* | lib/*) ;; *) continue ;; esac
    [ -f "$file" ] && [ ! -L "$file" ] && readelf -h "$file" >/dev/null 2>&1 || continue
    # "name => path (address)", as the loader maps them without LD_LIBRARY_PATH
    declare -A resolved=()
    while read -r needed path; do resolved[$needed]=$path; done < <(
      ldd "$file" | sed -n 's/^\s*\([^ ]*\) => \(\/[^ ]*\) .*/\1 \2/p')
    while read -r needed; do
      path=${resolved[$needed]:-}
      [ -n "$path" ] || { problem "$name: $rel: $needed not found"; continue; }
      case $(realpath "$path") in
        "$root"/*)
          holder=$(sibling_holding "${path#"$root"/}") || continue
          [ "$holder" = "$name" ] || echo "$holder (= ${version_of[$holder]})"
          ;;
        *) owner "$path" || problem "$name: $rel: no Debian package holds $path" ;;
      esac
    done < <(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
    unset resolved
  done <"$work/packaged.$name"
}

for component in "${components[@]}"; do
  name=${package_of[$component]}
  deb=${deb_of[$name]}
  dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ *$//' | grep . >"$work/depends" || true
  # Unpacked with the packages of this build it depends on, as dpkg installs them.
  unpacked=$work/unpacked.$name
  dpkg-deb -x "$deb" "$unpacked"
  : >"$work/siblings"
  while read -r dependency; do
    sibling=${dependency%% *}
    [ -n "${deb_of[$sibling]:-}" ] || continue
    echo "$sibling (= ${version_of[$sibling]})" >>"$work/siblings"
    dpkg-deb -x "${deb_of[$sibling]}" "$unpacked"
  done <"$work/depends"
  root=$unpacked$prefix
  "$here/check_run_paths.sh" "$root" || status=1

  # A package of this build is named with its exact version; another by its name (the
  # version constraints are dpkg-shlibdeps's).
  needed_packages "$name" "$root" >"$work/needed"
  sort -u "$work/needed" "$work/siblings" -o "$work/needed"
  while read -r dependency; do
    if [ -n "${deb_of[${dependency%% *}]:-}" ]; then echo "$dependency"; else echo "${dependency%% *}"; fi
  done <"$work/depends" | sort -u >"$work/declared"
  if ! diff "$work/needed" "$work/declared" >"$work/depends.diff"; then
    problem "$name: Depends differs from the packages of the libraries it needs (< needed, > declared):"
    cat "$work/depends.diff" >&2
  fi
  [ $status -ne 0 ] ||
    echo "$deb: files, run paths and Depends ($(paste -sd' ' "$work/declared")) check out"
done
exit $status
