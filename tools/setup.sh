#!/usr/bin/env bash
# Installs the Debian packages the build needs and this machine lacks (the table
# build-packages.txt beside this script), before anything configures. Silent when nothing is
# missing. As root it runs apt-get; as another user it runs apt-get through sudo when sudo lets
# it without a password, and otherwise stops with the one command to run.
#
#   tools/setup.sh        exit status 0 when everything is there (or was installed), else 1
set -euo pipefail

table="$(dirname "$0")/build-packages.txt"
fail() { echo "setup: $*" >&2; exit 1; }

[ -r "$table" ] || fail "cannot read $table"

# The packages whose check fails, each once, in the table's order.
missing=()
line_number=0
while IFS= read -r line || [ -n "$line" ]; do
  line_number=$((line_number + 1))
  line=${line%%#*}
  read -r kind what package extra <<<"$line" || true
  [ -n "${kind:-}" ] || continue
  if [ -z "${package:-}" ] || [ -n "${extra:-}" ]; then
    fail "$table:$line_number: expected '<kind> <what> <package>'"
  fi
  case $kind in
    program) command -v "$what" >/dev/null 2>&1 && continue ;;
    file) compgen -G "$what" >/dev/null && continue ;;
    *) fail "$table:$line_number: unknown kind '$kind' (program or file)" ;;
  esac
  case " ${missing[*]} " in
    *" $package "*) ;;
    *) missing+=("$package") ;;
  esac
done <"$table"

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true >/dev/null 2>&1; then
  as_root=(sudo -n)
else
  fail "the build needs Debian packages this machine lacks; run, then try again:
  sudo sh -c 'apt-get update -qq && apt-get install -y ${missing[*]}'"
fi

echo "setup: installing ${missing[*]} (Debian packages the build needs)"
# apt-get's own output is shown only when it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run_apt() {
  if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@" >"$log" 2>&1; then
    cat "$log" >&2
    fail "apt-get $* failed"
  fi
}
run_apt update -qq
run_apt install -y -qq "${missing[@]}"
