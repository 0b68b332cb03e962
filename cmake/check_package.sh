#!/usr/bin/env bash
# Checks the Debian package that `make package` built against the install it was made from:
# - its file list (dpkg-deb -c) is the install manifest of the same build;
# - its programs and libraries, unpacked, find their libraries as an installed root must
#   (check_run_paths.sh);
# - its Depends names exactly the Debian packages (dpkg -S) that hold the libraries its
#   programs and libraries load from outside the package (ldd).
#
#   check_package.sh <build dir> <package file>
set -euo pipefail
build=$(cd "$1" && pwd -P)
deb=$2
here=$(dirname "$0")
# The package root, as the build's CPack configuration has it.
prefix=$(sed -n 's/^set(CPACK_PACKAGING_INSTALL_PREFIX "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$prefix" ] || { echo "$build/CPackConfig.cmake names no package root" >&2; exit 1; }
unset LD_LIBRARY_PATH

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
problem() { echo "$*" >&2; status=1; }

# The packaged files and links, as paths below the package root.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed "s|^\.$prefix/||" | sort >"$work/packaged"
# What the install writes, as paths below its root.
cmake --install "$build" --prefix "$work/install" >/dev/null
sed "s|^$work/install/||" "$build/install_manifest.txt" | sort >"$work/installed"
if ! diff "$work/installed" "$work/packaged" >"$work/list.diff"; then
  problem "the package's files differ from the install manifest (< install, > package):"
  cat "$work/list.diff" >&2
fi

dpkg-deb -x "$deb" "$work/unpacked"
root=$work/unpacked$prefix
"$here/check_run_paths.sh" "$root" || status=1

# The Debian package that holds a library: dpkg -S of its path, also in its other form on a
# system whose /lib is /usr/lib.
owner() {
  local path=$1 candidate
  for candidate in "$path" "/usr$path" "${path#/usr}"; do
    # "package[:arch][, package[:arch]]: path"; diversions are no owners
    dpkg -S "$candidate" 2>/dev/null | grep -v '^diversion ' | sed -n 's|: /.*||p' |
      tr ',' '\n' | sed 's/^ *//; s/:.*//' | grep . && return 0
  done
  return 1
}

: >"$work/needed"
for file in "$root"/bin/* "$root"/lib/*; do
  [ -f "$file" ] && [ ! -L "$file" ] && readelf -h "$file" >/dev/null 2>&1 || continue
  # Every library the loader maps for it: "name => path (address)" or "path (address)".
  for path in $(ldd "$file" | sed -n 's/.*=> \(\/[^ ]*\) .*/\1/p; s/^\s*\(\/[^ ]*\) (.*/\1/p'); do
    case $(realpath "$path") in "$root"/*) continue ;; esac
    owner "$path" >>"$work/needed" || problem "$file: no Debian package holds $path"
  done
done
sort -u "$work/needed" -o "$work/needed"
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | grep . | sort -u >"$work/declared"
if ! diff "$work/needed" "$work/declared" >"$work/depends.diff"; then
  problem "Depends differs from the packages of the libraries loaded (< loaded, > declared):"
  cat "$work/depends.diff" >&2
fi
[ $status -ne 0 ] || echo "$deb: files, run paths and Depends ($(paste -sd' ' "$work/declared")) check out"
exit $status
